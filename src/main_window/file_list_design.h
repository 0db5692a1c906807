#pragma once

#include "framework/widgets/list_box.h"
#include "framework/widgets/window.h"

#include <QString>

// The design that the two file-list windows share: a resizable modeless window over its parent, filled by
// one two-column list with grid lines whose heading clicks never sort it.
namespace file_list_design {

void ApplyWindowDesign(framework::Window& window, const QString& title);
framework::ListBox& AddList(framework::Window& window, const QString& name);
void ShowHeadings(framework::ListBox& list);
// The window's Open and CancelClose rules.
void OpenWindow(framework::Window& window);
bool CancelClose(framework::Window& window, bool appQuitting);

} // namespace file_list_design
