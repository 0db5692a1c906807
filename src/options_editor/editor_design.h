#pragma once

#include "framework/widgets/page_panel.h"
#include "options_editor/editor.h"

// What the two control-creating routines share: a control of a page goes onto that page of PagePanel1 right
// after it is created, so it shows only while its page is the current one.
template <class T> T& Editor::AddOnPage(int page, const QString& name) {
    T& control = Add<T>(name);
    Control<framework::PagePanel>("PagePanel1").AddToPage(page, &control);
    return control;
}

namespace editor_design {

// Design values of one control: left, top, width and height in window coordinates.
struct Bounds {
    int Left;
    int Top;
    int Width;
    int Height;
};

template <class T> T& Place(T& control, const Bounds& bounds) {
    control.SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    return control;
}

// One element of a special-folder check-box array.
struct SpecialFolderBox {
    const char* Caption;
    Bounds Place;
    const char* HelpTag;
};

constexpr int ScanOptionsPage = 0;
constexpr int FileSelectionsPage = 1;
constexpr int FolderSelectionsPage = 2;
constexpr int OtherOptionsPage = 3;

} // namespace editor_design
