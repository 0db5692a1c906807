#include "options_editor/editor.h"

#include "framework/check_box.h"
#include "framework/control_array_name.h"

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

framework::CheckBox& Editor::chkVirtualExclude(int index) const {
    return Control<framework::CheckBox>(framework::ControlArrayName("chkVirtualExclude", index));
}

framework::CheckBox& Editor::chkVirtualInclude(int index) const {
    return Control<framework::CheckBox>(framework::ControlArrayName("chkVirtualInclude", index));
}
