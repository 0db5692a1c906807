#include "options_editor/editor.h"

Editor::Editor() = default;

Editor& Editor::Instance() {
    return framework::Window::Instance<Editor>();
}

void Editor::Layout() {
    SetTitle("Quorvane Options");
}

void Editor::CreateControls() {
    CreateControls0();
    CreateControls1();
}

void Editor::CreateControls0() {}

void Editor::CreateControls1() {}

void Editor::Event_Open() {}
