#include "main_window/quorvane.h"

#include "app/app.h"
#include "app/service_endpoints.h"

Quorvane::Quorvane() : helplink(ServiceEndpoints::HelpPage()) {}

Quorvane& Quorvane::Instance() {
    return framework::Window::Instance<Quorvane>();
}

void Quorvane::Layout() {
    SetTitle("Online Backup Quorvane");
    SetWidth(676);
    SetHeight(480);
    SetMinSize(64, 64);
    SetMaxSize(32000, 32000);
    SetPlacement(framework::PlacementKind::MainScreen);
    SetFrame(framework::FrameKind::Document);
    SetVisibleAtCreation(true);
    SetResizeable(false);
    SetCloseButton(true);
    SetMinimizeButton(true);
    SetMaximizeButton(false);
    SetMenuBarVisible(true);
    SetHasBackColor(true);
    SetBackColor(Qt::white);
}

void Quorvane::CreateControls() {
    CreateControls0();
}

// The file-list windows close instead of hiding from now on; the main window's close is never refused. A scan
// running in the window ends at its next look at the stop request, since the program ends with the window.
bool Quorvane::Event_CancelClose(bool) {
    App::appClosing = true;
    App::bStop = true;
    return false;
}
