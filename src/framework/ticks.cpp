#include "framework/ticks.h"

#include <chrono>

namespace framework {

// Counted from the monotonic clock's origin, the system's start, so that a reading is never 0 while the
// program runs: callers take a tick count of 0 to mean "not measured yet".
int64_t Ticks() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count() * 60 / 1000;
}

} // namespace framework
