#pragma once

#include <functional>

// Waits until the condition holds, looking again every millisecond; false when it still does not hold after
// twenty seconds. It waits for a state that another thread brings about (a worker, a log's writer, a signal's
// handler), not for a length of time. While it waits it handles no events, unless handleEvents says so.
bool WaitUntil(const std::function<bool()>& condition, bool handleEvents = false);
