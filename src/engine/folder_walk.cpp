#include "app/guard.h"
#include "framework/core/date.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"

#include <optional>

namespace {

void HandOverEvents() {
    framework::Application::DoEvents(-1);
}

// The entry's modification date, or none when it cannot be read: the daily-period test then leaves the file
// out and logs why, instead of the error ending the walk of the whole folder.
std::optional<framework::Date> ModificationDateOf(const framework::FolderItem& entry) {
    try {
        return framework::Date(entry.ModificationDate());
    } catch (const framework::RuntimeException&) {
        return std::nullopt;
    }
}

} // namespace

Quorvane::WalkRecord::WalkRecord(Quorvane& window) : window_(window), owner_(!window.walkedFolders) {
    if (!owner_)
        return;
    window_.walkedFolders.emplace();
    readAhead_.emplace();
    framework::ReadAheadScope::ShutOut(window_.FoldersShutOut());
    // A stop seen while a folder is read ends its walk as the stop poll before its first entry would.
    breaks_.emplace([] {
        HandOverEvents();
        return !App::bStop;
    });
}

Quorvane::WalkRecord::~WalkRecord() {
    if (owner_) {
        window_.walkedFolders.reset();
        FlushResultLogs();
    }
}

size_t Quorvane::FolderIdentityHash::operator()(const FolderIdentity& identity) const noexcept {
    return (*this)(FolderPlace{identity.device, identity.inode});
}

size_t Quorvane::FolderIdentityHash::operator()(const FolderPlace& place) const noexcept {
    return std::hash<uint64_t>()(place.inode * 0x9e3779b97f4a7c15ULL ^ place.device);
}

bool Quorvane::BeginWalkOf(framework::FolderItem& folder) {
    if (WalkedBefore(folder))
        return false;
    folder.Count();
    return RecordWalkOf(folder);
}

// Asked once the folder's entries have been read, which tells its identity without another look-up.
bool Quorvane::RecordWalkOf(const framework::FolderItem& folder) {
    const FolderIdentity identity = folder.ListedIdentity();
    if (identity == FolderIdentity{})
        return true;
    if (!walkedFolders)
        throw framework::NilObjectException();
    return walkedFolders->insert(identity).second;
}

// A folder reached again (through an alias to a folder above it, say) is known before it is read: by its
// device and inode, and then by its identity read anew, since the inode may hold a folder made since.
bool Quorvane::WalkedBefore(const framework::FolderItem& folder) {
    if (!walkedFolders)
        return false;
    const framework::FolderItem::Status status = folder.CurrentStatus();
    if (!status.exists || !walkedFolders->contains(FolderPlace{status.device, status.inode}))
        return false;
    const FolderIdentity identity = folder.ReadIdentity();
    return identity != FolderIdentity{} && walkedFolders->contains(identity);
}

void Quorvane::ScanFolders(const framework::FolderItemPtr& folder) {
    const WalkRecord record(*this);
    Guarded(sErrordesc, "ScanFolders", [&] {
        framework::FolderItem& walked = framework::Deref(folder);
        // A folder that cannot be read ends its walk here, with the reason in the error log.
        if (!BeginWalkOf(walked))
            return;
        // The count is read again before every entry: entries added or removed while events are handed over
        // move the end of the loop.
        for (int64_t i = 1; i <= walked.Count(); ++i)
            if (!EntryRule(walked.Item(int(i)), EntryPlace::Walk))
                return;
    });
}

bool Quorvane::ScanRootEntry(const framework::FolderItemPtr& entry, RootKind kind) {
    return EntryRule(entry, kind == RootKind::SpecialFolder ? EntryPlace::SpecialFolderRoot
                                                            : EntryPlace::VolumeRoot);
}

bool Quorvane::EntryRule(const framework::FolderItemPtr& entry, EntryPlace place) {
    if (App::bStop)
        return false;
    HandOverEvents();
    if (IsFolderToDescend(entry)) {
        // An alias to a file has no entries to walk: its branch would select nothing and report nothing.
        if (!entry->LeadsToNonFolder())
            FolderBranch(entry->AbsolutePath(), place);
        return true;
    }
    if (App::bStop)
        return false;
    const QString name = entry->Name();
    if (FileExcludes(name))
        return true;
    if (FileIncludes(name) && !CheckFile(entry)) {
        // One text for both lists' rows and both logs' lines, so that a daily file's rows share it.
        const QString path = entry->AbsolutePath();
        AddToFullBackup(entry, path);
        if (SelectFile(ModificationDateOf(*entry)))
            AddToDailyBackup(entry, path, place);
    }
    return true;
}

// Folders and aliases are descended into, except an alias named as a shortcut, an excluded special folder and
// an application or package: those are handled as files.
bool Quorvane::IsFolderToDescend(const framework::FolderItemPtr& entry) {
    if (!entry->Directory() && !entry->Alias())
        return false;
    const QString path = entry->AbsolutePath();
    return !IsShortcut(path) && !VirtualExclusions(path) && !IsitApp(entry);
}

void Quorvane::FolderBranch(const QString& path, EntryPlace place) {
    if (FolderExcludes(path))
        return;
    if (place != EntryPlace::SpecialFolderRoot && !FolderIncludes(path))
        return;
    Control<framework::Label>(QStringLiteral("Scanning")).SetText("Scanning....please wait");
    ScanFolders(framework::GetFolderItem(path));
    if (place == EntryPlace::Walk)
        HandOverEvents();
}

void Quorvane::AddToFullBackup(const framework::FolderItemPtr& entry, const QString& path) {
    const auto length = uint64_t(entry->Length());
    FBFiles += 1;
    FBBytes += double(length);
    CompressedFBytes += EstimatedBackupSize(entry, &path);
    auto& list = FileList::Instance().Control<framework::ListBox>(QStringLiteral("lstFiles"));
    list.AddRow(path);
    list.SetCell(list.LastIndex(), 1, SizeinKB(double(length)));
    FileInfo(length, path, true);
}

void Quorvane::AddToDailyBackup(const framework::FolderItemPtr& entry, const QString& path,
                                EntryPlace place) {
    const auto length = uint64_t(entry->Length());
    HandOverEvents();
    auto& list =
        FileListIncremental::Instance().Control<framework::ListBox>(QStringLiteral("lstIncrementalFiles"));
    list.AddRow(path);
    list.SetCell(list.LastIndex(), 1, SizeinKB(double(length)));
    FileInfo(length, path, false);
    TotalBytes += double(length);
    CompressedIBytes += EstimatedBackupSize(entry, &path);
    // The texts are made only when the labels show them, ten times a second.
    Control<framework::Label>(QStringLiteral("lblBytes")).SetTextBy([bytes = TotalBytes] {
        return ConvFileSize(bytes);
    });
    TotalFiles += 1;
    Control<framework::Label>(QStringLiteral("lblFiles")).SetTextBy([files = TotalFiles] {
        return QString::number(files);
    });
    if (place == EntryPlace::Walk)
        HandOverEvents();
}
