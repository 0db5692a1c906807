#include "app/app.h"
#include "framework/widgets/label.h"
#include "main_window/quorvane.h"
#include "options_editor/editor.h"

// The next scan reads the settings file anew, so the main window needs no word of the changes.
void Quorvane::btnEdit_Action() {
    Editor::Instance().ShowModal();
}

// The running scan sees the request at its next stop poll; the timer and busy indicator stay as they are.
void Quorvane::btnStop_Action() {
    App::bStop = true;
    Control<framework::Label>("Scanning").SetText("Stopped");
}
