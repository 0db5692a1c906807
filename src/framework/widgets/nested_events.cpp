/*
 * Counts the open stretches, which may nest, and asks for closed windows to be deleted when the
 * outermost ends.
 */
#include "framework/widgets/nested_events.h"

#include "framework/widgets/window.h"

namespace framework {

NestedEvents::NestedEvents() {
    ++depth_;
}

NestedEvents::~NestedEvents() {
    if (--depth_ == 0)
        Window::DeleteClosedWindowsLater();
}

bool NestedEvents::Open() {
    return depth_ > 0;
}

} // namespace framework
