#include "framework/core/ticks.h"

#include <chrono>
#include <ctime>

namespace framework {

// Counted from the monotonic clock's origin, the system's start, so that a reading is never 0 while the
// program runs: callers take a tick count of 0 to mean "not measured yet".
int64_t Ticks() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count() * 60 / 1000;
}

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t CoarseNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace framework
