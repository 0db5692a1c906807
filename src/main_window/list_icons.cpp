/*
 * Opens the two file lists from their icons: a press notes the wanted list in App::lstViewIndex, 0
 * for full and 1 for daily, then shows that window, while enter and exit switch the cursor.
 */
#include "app/app.h"
#include "framework/widgets/canvas.h"
#include "main_window/file_list.h"
#include "main_window/file_list_incremental.h"
#include "main_window/quorvane.h"

void Quorvane::viewFull_MouseExit() {
    Control<framework::Canvas>("viewFull").SetMouseCursor(framework::Cursor::Arrow);
}

void Quorvane::viewFull_MouseEnter() {
    Control<framework::Canvas>("viewFull").SetMouseCursor(framework::Cursor::Finger);
}

// Shows the list whatever App.bListDisplay holds; the open list window is brought to the front.
bool Quorvane::viewFull_MouseDown(int32_t, int32_t) {
    App::lstViewIndex = 0;
    FileList::Instance().Show();
    return false;
}

// Show is called directly because OpenWindow shows nothing while bListDisplay is false, as
// PrepareScan leaves it.
bool Quorvane::viewIncremental_MouseDown(int32_t, int32_t) {
    App::lstViewIndex = 1;
    FileListIncremental::Instance().Show();
    return false;
}

void Quorvane::viewIncremental_MouseEnter() {
    Control<framework::Canvas>("viewIncremental").SetMouseCursor(framework::Cursor::Finger);
}

void Quorvane::viewIncremental_MouseExit() {
    Control<framework::Canvas>("viewIncremental").SetMouseCursor(framework::Cursor::Arrow);
}
