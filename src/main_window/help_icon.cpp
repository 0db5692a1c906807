/*
 * Opens the address held in helplink when Canvas2 is pressed, and shows a finger cursor while the
 * pointer is over that canvas.
 */
#include "framework/widgets/canvas.h"
#include "framework/widgets/seams.h"
#include "main_window/quorvane.h"

bool Quorvane::Canvas2_MouseDown(int32_t, int32_t) {
    framework::GetSeams().ShowURL(helplink);
    return false;
}

void Quorvane::Canvas2_MouseEnter() {
    Control<framework::Canvas>("Canvas2").SetMouseCursor(framework::Cursor::Finger);
}

void Quorvane::Canvas2_MouseExit() {
    Control<framework::Canvas>("Canvas2").SetMouseCursor(framework::Cursor::Arrow);
}
