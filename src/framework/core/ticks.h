#pragma once

#include <cstdint>

namespace framework {

// The tick count: 60 ticks a second from a monotonic clock, counted since the system started.
int64_t Ticks();

// The same monotonic clock in nanoseconds, for the ages of cached reads.
int64_t SteadyNanoseconds();
// A coarse reading of it (the kernel's tick, a few milliseconds), far cheaper to take: for ages that allow a
// few milliseconds of slack.
int64_t CoarseNanoseconds();
// How far a coarse reading may lag a precise one: the slack that an age taken on the coarse clock keeps.
constexpr int64_t kCoarseSlackNanoseconds = 10'000'000;

} // namespace framework
