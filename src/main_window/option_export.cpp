#include "app/file_types.h"
#include "app/guard.h"
#include "framework/files/folder_item.h"
#include "framework/files/text_stream.h"
#include "framework/widgets/cursor.h"
#include "framework/widgets/push_button.h"
#include "framework/widgets/seams.h"
#include "main_window/quorvane.h"

#include <array>
#include <utility>

namespace {

// The labels of the option export file and the keys of section scan whose values follow them.
constexpr std::array<std::pair<const char*, const char*>, 6> ExportedLists{{
    {"IncludeFiles = ", "includefiles"},
    {"ExcludeFiles = ", "excludefiles"},
    {"IncludeFolders = ", "includefolders"},
    {"ExcludeFolders = ", "excludefolders"},
    {"IncludeVirtualFolders = ", "includevirtualfolders"},
    {"ExcludeVirtualFolders = ", "excludevirtualfolders"},
}};

} // namespace

// Copies the six pattern and special-folder lists of the settings file, as stored, into a file the user
// names.
void Quorvane::btnExport_Action() {
    Guarded(sErrordesc, "ExportOpions", [&] {
        const QString path = framework::GetSeams().SaveFileDialog(FileTypes1::Text(), "QuorvaneOptions");
        if (path.isEmpty())
            return;
        auto& button = Control<framework::PushButton>("btnExport");
        framework::ApplyCursor(button, framework::Cursor::Wait);
        const auto stream = framework::TextOutputStream::Create(framework::GetFolderItem(path));
        for (std::size_t index = 0; index < ExportedLists.size(); ++index) {
            const auto& [label, key] = ExportedLists[index];
            stream->WriteLine(label + ReadINI(INIFile, "scan", key, ""));
            if (index + 1 < ExportedLists.size())
                stream->WriteLine("");
        }
        stream->Close();
        framework::ApplyCursor(button, framework::Cursor::Arrow);
        framework::GetSeams().MsgBox("Quorvane Options Exported.");
    });
}
