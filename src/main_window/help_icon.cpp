/*
 * Makes a canvas work as a link: pressing it anywhere opens helplink in the browser, and the
 * cursor is a finger meanwhile.
 */
#include "framework/widgets/canvas.h"
#include "main_window/quorvane.h"
#include "main_window/show_page.h"

bool Quorvane::Canvas2_MouseDown(int32_t, int32_t) {
    ShowPageInBrowser(helplink);
    return false;
}

void Quorvane::Canvas2_MouseEnter() {
    Control<framework::Canvas>("Canvas2").SetMouseCursor(framework::Cursor::Finger);
}

void Quorvane::Canvas2_MouseExit() {
    Control<framework::Canvas>("Canvas2").SetMouseCursor(framework::Cursor::Arrow);
}
