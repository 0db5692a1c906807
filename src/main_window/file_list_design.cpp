/*
 * Gives the two file-list windows one look and one open and close behaviour; what differs, the
 * title and the list's name, comes in as a parameter. A window goes through ApplyWindowDesign for
 * its frame, AddList for its content and ShowHeadings for its columns. After that, OpenWindow and
 * CancelClose decide from the App flags whether it appears and whether a close only hides it.
 */
#include "main_window/file_list_design.h"

#include "app/app.h"

#include <QVBoxLayout>

namespace file_list_design {

void ApplyWindowDesign(framework::Window& window, const QString& title) {
    window.SetTitle(title);
    window.SetFrame(framework::FrameKind::ModelessDialog);
    window.SetPlacement(framework::PlacementKind::OverParent);
    window.SetResizeable(true);
    window.SetMinSize(64, 64);
    window.SetMaxSize(32000, 32000);
    window.SetWidth(629);
    window.SetHeight(492);
    window.SetCloseButton(true);
    window.SetMinimizeButton(true);
    window.SetMaximizeButton(false);
    window.SetMenuBarVisible(true);
    window.SetBackColor(Qt::white);
    window.SetHasBackColor(true);
    // Creation leaves the window hidden, so it appears only through OpenWindow's test or a direct
    // Show.
    window.SetVisibleAtCreation(false);
}

framework::ListBox& AddList(framework::Window& window, const QString& name) {
    auto& list = window.Add<framework::ListBox>(name);
    list.SetBounds(0, 0, 629, 492);
    // The list is locked to all four edges: it grows and shrinks with the window.
    auto* fill = new QVBoxLayout(window.Content());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(&list);
    list.SetColumnCount(2);
    list.SetColumnsResizable(true);
    list.SetHasHeading(true);
    list.SetSortedColumn(-1);
    list.SetSelectionType(framework::ListBox::ListSelection::Single);
    list.SetGridLinesHorizontal(2);
    list.SetGridLinesVertical(2);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

void ShowHeadings(framework::ListBox& list) {
    list.SetHeading(0, "File(s) Selected:");
    list.SetHeading(1, "File Size (KB):");
    // The shares add up to 100%: of a width of 629, the file column gets about 535 and the size
    // column about 94.
    list.SetColumnWidths("85%,15%");
}

void OpenWindow(framework::Window& window) {
    if (App::bListDisplay)
        window.Show();
}

bool CancelClose(framework::Window& window, bool appQuitting) {
    // When the program is ending the close must go through; at other times the result true refuses
    // it after the hide.
    if (App::appClosing || appQuitting)
        return false;
    window.Hide();
    return true;
}

} // namespace file_list_design
