/*
 * Handles the editor's buttons and the size box while the user changes the options. The add
 * buttons move text from an entry field into a list, the remove buttons delete the selected rows
 * of one list, and the page buttons switch PagePanel1. These handlers work on controls alone; the
 * settings file changes only when SaveOptions reads the controls back, and the exit button closes
 * the window without calling it.
 */
#include "app/guard.h"
#include "framework/files/folder_item.h"
#include "framework/widgets/check_box.h"
#include "framework/widgets/edit_field.h"
#include "framework/widgets/image_button.h"
#include "framework/widgets/list_box.h"
#include "framework/widgets/page_panel.h"
#include "framework/widgets/seams.h"
#include "options_editor/editor.h"

using namespace framework;

void Editor::btnIncludeFile_Action() {
    AddPattern("txtAddFile", "lstIncludeFiles");
}

void Editor::btnExcludeFile_Action() {
    AddPattern("txtAddFile", "lstExcludeFiles");
}

void Editor::btnIncludeFolder_Action() {
    AddPattern("txtAddFolder", "lstIncludeFolder");
}

void Editor::btnExcludeFolder_Action() {
    AddPattern("txtAddFolder", "lstExcludeFolder");
}

void Editor::btnRemoveIncludeFiles_Action() {
    Guarded(serrordesc, "btnRemoveIncludeFiles_Action", [&] { RemoveSelectedRows("lstIncludeFiles"); });
}

void Editor::btnRemoveExcludeFiles_Action() {
    Guarded(serrordesc, "btnRemoveExcludeFiles_Action", [&] { RemoveSelectedRows("lstExcludeFiles"); });
}

void Editor::btnRemoveIncludeFolder_Action() {
    Guarded(serrordesc, "btnRemoveIncludeFolder_Action", [&] { RemoveSelectedRows("lstIncludeFolder"); });
}

void Editor::btnRemoveExcludeFolder_Action() {
    Guarded(serrordesc, "btnRemoveExcludeFolder_Action", [&] { RemoveSelectedRows("lstExcludeFolder"); });
}

// The pattern goes in exactly as typed; an empty field adds nothing.
void Editor::AddPattern(const QString& field, const QString& list) {
    auto& entry = Control<EditField>(field);
    const QString pattern = entry.Text();
    if (pattern.isEmpty())
        return;
    Control<ListBox>(list).AddRow(pattern);
    // Cleared once the row is in, so a second press finds an empty field and adds nothing instead
    // of a duplicate.
    entry.SetText("");
}

// From the last row up, so that a removal never moves a row still to be visited.
void Editor::RemoveSelectedRows(const QString& list) {
    auto& rows = Control<ListBox>(list);
    if (rows.SelCount() == 0) {
        GetSeams().MsgBox("No item selected.");
        return;
    }
    const int count = rows.ListCount();
    // With rows 1 and 2 of four selected, row 2 goes first and then row 1; counting upwards,
    // removing row 1 would move the old row 2 into its place and skip it.
    for (int row = count - 1; row >= 0; --row)
        if (rows.Selected(row))
            rows.RemoveRow(row);
}

// Ticking the box empties the field for a new limit; clearing it puts back "0", the text that
// LoadMaxFileSize takes as no limit. A number typed earlier is dropped either way.
void Editor::chkMaxFileSize_Action() {
    const bool limited = Control<CheckBox>("chkMaxFileSize").Value();
    auto& megabytes = Control<EditField>("txtMB");
    megabytes.SetEnabled(limited);
    megabytes.SetText(limited ? "" : "0");
}

void Editor::btnBrowseFolder_Action() {
    Guarded(serrordesc, "BrowseFolder", [&] {
        // An empty path leaves the field as it was. The name only lands in the field; an include
        // or exclude button must still add it to a list.
        const QString path = GetSeams().SelectFolder();
        // The last path component, also for a volume's mount point: folder patterns match path components,
        // and a volume's label is none.
        if (!path.isEmpty())
            Control<EditField>("txtAddFolder").SetText(GetFolderItem(path)->Name());
    });
}

void Editor::BevelButton1_Action() {
    ShowPage(0);
}

void Editor::BevelButton2_Action() {
    ShowPage(1);
}

void Editor::BevelButton3_Action() {
    ShowPage(2);
}

void Editor::BevelButton4_Action() {
    ShowPage(3);
}

void Editor::ShowPage(int page) {
    Control<PagePanel>("PagePanel1").SetValue(page);
    PressPageButton(page);
}

// Pages count from 0 and button names from 1, so page 2 presses BevelButton3 and releases the
// others. The loop asks for one button per page, so a page added to PagePanel1 needs a BevelButton
// with the next number.
void Editor::PressPageButton(int page) {
    const int pages = Control<PagePanel>("PagePanel1").PageCount();
    for (int index = 0; index < pages; ++index)
        Control<ImageButton>(QString("BevelButton%1").arg(index + 1)).SetValue(index == page);
}

void Editor::btnExit_Action() {
    Close();
}
