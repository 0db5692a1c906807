/*
 * Fixes the frame of the options window, 791 by 479 and neither resizable nor maximizable, and
 * builds its controls in two groups, the second onto the panel made by the first.
 */
#include "options_editor/editor.h"

Editor::Editor() = default;

Editor& Editor::Instance() {
    return framework::Window::Instance<Editor>();
}

void Editor::Layout() {
    SetTitle("Quorvane Options");
    SetWidth(791);
    SetHeight(479);
    SetResizeable(false);
    SetFrame(framework::FrameKind::ModelessDialog);
    SetPlacement(framework::PlacementKind::OverParent);
    SetCloseButton(true);
    SetMinimizeButton(true);
    SetMaximizeButton(false);
    SetHasBackColor(true);
    SetBackColor(QColor(0xFF, 0xFF, 0xFF));
}

void Editor::CreateControls() {
    CreateControls0();
    CreateControls1();
}
