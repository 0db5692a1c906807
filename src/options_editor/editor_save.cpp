/*
 * Writes the state of the editor's controls to the settings file, key by key, and tells the user
 * the outcome. SaveOptions gets each text from a value helper and passes it through SaveKey to
 * WriteINI, which counts failures in failedWrites. The texts must stay in the form that
 * LoadOptions reads: TRUE or FALSE, lists joined with semicolons, and "0" for no size limit.
 */
#include "app/guard.h"
#include "framework/core/text.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/date_control.h"
#include "framework/widgets/edit_field.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/seams.h"
#include "options_editor/editor.h"

using namespace framework;

void Editor::btnSave_Action() {
    Guarded(serrordesc, "Save", [&] { SaveOptions(INIFile); });
}

// Each write rewrites the whole file, so every key reads the file that the previous write left.
void Editor::SaveOptions(const FolderItemPtr& file) {
    Guarded(serrordesc, "SaveOptions", [&] {
        SetMouseCursor(Cursor::Wait);
        // WriteINI only adds to this count, so without the reset a failure in an earlier save
        // would make this one report failure too.
        failedWrites = 0;
        SaveKey(file, "excludereadonly", FlagValue("chkReadOnly"));
        SaveKey(file, "excludehidden", FlagValue("chkHidden"));
        SaveKey(file, "maxfilesize", MaxFileSizeValue());
        SaveKey(file, "localdrives", FlagValue("chkLocalDrives"));
        SaveKey(file, "networkdrives", FlagValue("chkNetworkDrives"));
        SaveKey(file, "usbdrives", FlagValue("chkExternalDrives"));
        SaveKey(file, "floppydrives", FlagValue("chkFloppyDrives"));
        SaveKey(file, "cddrives", FlagValue("chkCDDVDDrives"));
        SaveKey(file, "includefiles", PatternListValue("lstIncludeFiles"));
        SaveKey(file, "excludefiles", PatternListValue("lstExcludeFiles"));
        SaveKey(file, "includefolders", PatternListValue("lstIncludeFolder"));
        SaveKey(file, "excludefolders", PatternListValue("lstExcludeFolder"));
        SaveKey(file, "excludevirtualfolders", VirtualExcludeValue());
        SaveKey(file, "includevirtualfolders", VirtualIncludeValue());
        // The period goes to the application's shared values and not to the file, so the next load
        // starts again from the two days of LoadPeriod.
        App::d1 = Control<DateControl>("FromDate").DateValue();
        App::d2 = Control<DateControl>("ToDate").DateValue();
        SetMouseCursor(Cursor::Arrow);
        // A save whose writes failed must not be reported as done; the error log holds the reasons.
        GetSeams().MsgBox(failedWrites == 0 ? "Quorvane Options Saved."
                                            : "Quorvane Options could not be saved.");
    });
}

// A failed write is counted in WriteINI and does not end the save, so the keys after it are still
// tried.
void Editor::SaveKey(const FolderItemPtr& file, const QString& key, const QString& value) {
    WriteINI(file, "scan", key, value);
}

QString Editor::FlagValue(const QString& box) const {
    return Control<CheckBox>(box).Value() ? "TRUE" : "FALSE";
}

// The limit exactly as typed, even when empty or not a number.
QString Editor::MaxFileSizeValue() const {
    // With the box clear, the field is not read at all. A ticked box with 0 typed also gives "0",
    // so the next load shows the box clear.
    return Control<CheckBox>("chkMaxFileSize").Value() ? Control<EditField>("txtMB").Text() : "0";
}

QString Editor::PatternListValue(const QString& list) const {
    const auto& rows = Control<ListBox>(list);
    QStringList patterns;
    // Rows "a", "" and "b" give "a;b"; keeping the empty row would store "a;;b", with an empty
    // item between the separators. A list without usable rows gives an empty value.
    for (int row = 0; row < rows.ListCount(); ++row)
        if (!rows.List(row).isEmpty())
            patterns << rows.List(row);
    return Join(patterns, ";");
}

// A ticked box is stored by its caption in lower case, not by its index. The caption must
// therefore be one of the names in SpecialFolderRows, on the row that holds this box's index, or
// the tick is lost at the next load.
QString Editor::VirtualExcludeValue() const {
    QStringList names;
    for (int index = 0; index < VirtualExcludeCount; ++index)
        if (chkVirtualExclude(index).Value())
            names << Lowercase(chkVirtualExclude(index).Caption());
    return Join(names, ";");
}

// Works like the exclude group but with its own boxes and count; a folder ticked in both groups is
// written under both keys.
QString Editor::VirtualIncludeValue() const {
    QStringList names;
    for (int index = 0; index < VirtualIncludeCount; ++index)
        if (chkVirtualInclude(index).Value())
            names << Lowercase(chkVirtualInclude(index).Caption());
    return Join(names, ";");
}
