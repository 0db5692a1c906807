#include "app/guard.h"
#include "framework/core/date.h"
#include "framework/core/text.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/edit_field.h"
#include "framework/widgets/label.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/seams.h"
#include "options_editor/editor.h"

#include <cstdlib>

using namespace framework;

namespace {
// The period that an opening shows: the last two days up to now.
constexpr double PeriodSeconds = 172800;
} // namespace

void Editor::Event_Open() {
    Guarded(serrordesc, "Editor_Open", [&] {
        Control<Label>("StaticText4").SetTextFont("SmallSystem");
        Control<Label>("StaticText5").SetTextFont("SmallSystem");
        Control<CheckBox>("chkMaxFileSize").SetCaption("Set Max File Size Limit");
        // ReadScanKey reads through this member and not through the argument of LoadOptions, so it
        // must be set before the load. With no file the whole load is skipped, the dates and list
        // headings included.
        INIFile = GetFolderItem(App::AppPath + INIFilename);
        if (Deref(INIFile).Exists())
            LoadOptions(INIFile);
    });
}

void Editor::LoadOptions(const FolderItemPtr& file) {
    Guarded(serrordesc, "LoadScanOptions", [&] {
        if (!Deref(file).Exists()) {
            GetSeams().MsgBox("Fatal Error: Setup File missing...exiting program!");
            GetSeams().Quit(EXIT_FAILURE);
            return;
        }
        SetMouseCursor(Cursor::Wait);
        LoadFlag("chkLocalDrives", "localdrives", "true");
        LoadFlag("chkNetworkDrives", "networkdrives", "false");
        LoadFlag("chkFloppyDrives", "floppydrives", "false");
        LoadFlag("chkExternalDrives", "usbdrives", "false");
        LoadFlag("chkCDDVDDrives", "cddrives", "false");
        IncludeFilesArr = Split(ReadScanKey("includefiles", ""), ";");
        ExcludeFilesArr = Split(ReadScanKey("excludefiles", ""), ";");
        IncludeFoldersArr = Split(ReadScanKey("includefolders", ""), ";");
        ExcludeFoldersArr = Split(ReadScanKey("excludefolders", ""), ";");
        IncludeVirtualArr = Split(ReadScanKey("includevirtualfolders", ""), ";");
        ExcludeVirtualArr = Split(ReadScanKey("excludevirtualfolders", ""), ";");
        Control<ListBox>("lstIncludeFiles").SetHeading(0, "Include List");
        Control<ListBox>("lstExcludeFiles").SetHeading(0, "Exclude List");
        Control<ListBox>("lstIncludeFolder").SetHeading(0, "Include List");
        Control<ListBox>("lstExcludeFolder").SetHeading(0, "Exclude List");
        LoadRows("lstIncludeFiles", IncludeFilesArr);
        LoadRows("lstExcludeFiles", ExcludeFilesArr);
        LoadRows("lstIncludeFolder", IncludeFoldersArr);
        LoadRows("lstExcludeFolder", ExcludeFoldersArr);
        VirtualExcludeSelections(ExcludeVirtualArr);
        VirtualIncludeSelections(IncludeVirtualArr);
        LoadFlag("chkReadOnly", "excludereadonly", "false");
        LoadFlag("chkHidden", "excludehidden", "false");
        LoadMaxFileSize();
        LoadPeriod();
        SetMouseCursor(Cursor::Arrow);
    });
}

QString Editor::ReadScanKey(const QString& key, const QString& defaultValue) {
    return ReadINI(INIFile, "scan", key, defaultValue);
}

void Editor::LoadFlag(const QString& box, const QString& key, const QString& defaultValue) {
    // Case does not matter, so the "TRUE" that FlagValue writes ticks the box again. Other text,
    // such as "1" or "yes", clears it.
    Control<CheckBox>(box).SetValue(Lowercase(ReadScanKey(key, defaultValue)) == "true");
}

// The lists of a new window are empty, so the rows are only added.
void Editor::LoadRows(const QString& list, const QStringList& items) {
    ListBox& rows = Control<ListBox>(list);
    for (const QString& item : items)
        rows.AddRow(item);
}

// The box is set before the field, so the field's end state does not depend on the box's handler.
void Editor::LoadMaxFileSize() {
    auto& limit = Control<CheckBox>("chkMaxFileSize");
    auto& megabytes = Control<EditField>("txtMB");
    // The text is compared, not its number: only "0", also the default for a missing key, means no
    // limit. A stored "00" would tick the box and be shown as it stands.
    if (ReadScanKey("maxfilesize", "0") == "0") {
        limit.SetValue(false);
        megabytes.SetText("0");
        megabytes.SetEnabled(false);
        return;
    }
    limit.SetValue(true);
    megabytes.SetText(ReadScanKey("maxfilesize", "0"));
    megabytes.SetEnabled(true);
}

void Editor::LoadPeriod() {
    const Date now;
    Control<DateControl>("ToDate").SetValue(now);
    // 172,800 seconds are two days of 86,400, so an opening on 10 May puts 8 May into FromDate.
    // Working on total seconds carries the step over the start of a month or year.
    const Date start(now.TotalSeconds() - PeriodSeconds);
    auto& from = Control<DateControl>("FromDate");
    from.SetDay(start.Day());
    from.SetMonth(start.Month());
    from.SetYear(start.Year());
}
