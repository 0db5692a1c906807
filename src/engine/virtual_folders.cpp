#include "app/guard.h"
#include "framework/core/text.h"
#include "framework/files/folder_item.h"
#include "framework/files/standard_folders.h"
#include "main_window/quorvane.h"

#include <array>
#include <optional>
#include <QStringList>

using framework::SpecialFolderKind;

namespace {

// A row of the exclusion vocabulary: the names it accepts, the phase number it records, and the special
// folder it compares with (none for names that this platform cannot have).
struct ExclusionRow {
    QStringList names;
    int32_t phase;
    std::optional<SpecialFolderKind> folder;
};

const std::array<ExclusionRow, 15> exclusionRows = {{
    {{"windows"}, 3, std::nullopt},
    {{"temporary", "temp"}, 4, SpecialFolderKind::Temporary},
    {{"recycler", "recycle bin", "trash"}, 5, SpecialFolderKind::Trash},
    {{"application data"}, 6, SpecialFolderKind::ApplicationData},
    {{"cookies"}, 7, std::nullopt},
    {{"system", "system32"}, 8, SpecialFolderKind::System},
    {{"temporary internet files", "internet cache"}, 9, SpecialFolderKind::InternetCache},
    {{"history"}, 10, SpecialFolderKind::History},
    {{"network", "nethood", "networkplaces"}, 11, std::nullopt},
    {{"program files"}, 12, SpecialFolderKind::Applications},
    {{"documents", "my documents"}, 13, SpecialFolderKind::Documents},
    {{"desktop"}, 14, SpecialFolderKind::Desktop},
    {{"music", "my music"}, 15, SpecialFolderKind::Music},
    {{"pictures", "my pictures"}, 16, SpecialFolderKind::Pictures},
    {{"favorites"}, 17, SpecialFolderKind::Favorites},
}};
constexpr int32_t unknownNamePhase = 18;

struct InclusionRow {
    QStringList names;
    SpecialFolderKind folder;
};

const std::array<InclusionRow, 6> inclusionRows = {{
    {{"documents", "my documents"}, SpecialFolderKind::Documents},
    {{"desktop"}, SpecialFolderKind::Desktop},
    {{"music", "my music"}, SpecialFolderKind::Music},
    {{"pictures", "my pictures"}, SpecialFolderKind::Pictures},
    {{"favorites", "favourites", "my favorites"}, SpecialFolderKind::Favorites},
    {{"program files", "applications"}, SpecialFolderKind::Applications},
}};

template <class Rows> auto FindRow(const Rows& rows, const QString& lowered) -> decltype(&rows[0]) {
    for (const auto& row : rows)
        if (row.names.contains(lowered))
            return &row;
    return nullptr;
}

// The special folder's absolute path; a folder that the platform does not supply is a missing object.
QString PathOf(SpecialFolderKind kind) {
    return framework::Deref(framework::SpecialFolder(kind)).AbsolutePath();
}

// A path tested against the special folders. A special folder is the same folder whether the path reaches it
// directly, through a link to it, or (when the special folder is itself a link) as the link's target: the
// texts compare first, letter case ignored, and then the folders' devices and inodes. The path's own status
// is read once per test, and only when a text comparison has failed.
class TestedPath {
  public:
    explicit TestedPath(const QString& path) : path_(path), lowered_(framework::Lowercase(path)) {}

    bool Denotes(SpecialFolderKind kind) {
        const framework::FolderItemPtr folder = framework::SpecialFolder(kind);
        if (framework::TextEquals(framework::Deref(folder).AbsolutePath(), lowered_))
            return true;
        const framework::FolderItem::Status special = folder->CurrentStatus();
        const framework::FolderItem::Status& tested = status();
        return special.exists && tested.exists && special.device == tested.device &&
               special.inode == tested.inode;
    }

  private:
    const framework::FolderItem::Status& status() {
        if (!status_)
            status_ = framework::GetFolderItemAtPath(path_)->CurrentStatus();
        return *status_;
    }

    QString path_;
    QString lowered_;
    std::optional<framework::FolderItem::Status> status_;
};

} // namespace

bool Quorvane::VirtualExclusions(const QString& path) {
    int32_t phase = 0;
    try {
        if (path.isEmpty())
            return false;
        phase = 1;
        TestedPath tested(path);
        for (const QString& entry : ExcludeVirtual) {
            const ExclusionRow* row = FindRow(exclusionRows, framework::Lowercase(entry));
            if (!row) {
                phase = unknownNamePhase;
                return false;
            }
            phase = row->phase;
            if (row->folder && tested.Denotes(*row->folder))
                return true;
        }
        return false;
    } catch (const framework::RuntimeException& error) {
        App::Get().GetErrorInfo(error, sErrordesc);
        App::WriteLog(sErrordesc + " in VirtualExclusions() Phase=" + QString::number(phase));
        return false;
    }
}

QString Quorvane::VirtualInclusionsEquivalent(const QString& name) {
    return Guarded(sErrordesc, "VirtualInclusionsEquivalent", [&] {
        const InclusionRow* row = FindRow(inclusionRows, framework::Lowercase(name));
        return row ? PathOf(row->folder) : QString();
    });
}

bool Quorvane::VirtualInclusions(const QString& path) {
    return Guarded(sErrordesc, "VirtualInclusions", [&] {
        const QString lowered = framework::Lowercase(path);
        for (const QString& entry : IncludeVirtual) {
            const InclusionRow* row = FindRow(inclusionRows, framework::Lowercase(entry));
            if (!row)
                return true;
            if (framework::TextEquals(PathOf(row->folder), lowered))
                return true;
        }
        return false;
    });
}
