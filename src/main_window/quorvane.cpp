#include "main_window/quorvane.h"

#include "app/service_endpoints.h"
#include "framework/http_socket.h"

Quorvane::Quorvane() : helplink(ServiceEndpoints::HelpPage()) {}

Quorvane& Quorvane::Instance() {
    return framework::Window::Instance<Quorvane>();
}

void Quorvane::Layout() {
    SetTitle("Online Backup Quorvane");
}

void Quorvane::CreateControls() {
    CreateControls0();
}

void Quorvane::CreateControls0() {
    Add<framework::HttpSocket>("http");
}

void Quorvane::Event_Open() {}

bool Quorvane::Event_CancelClose(bool) {
    return false;
}
