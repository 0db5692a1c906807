#pragma once

#include <cstdint>

namespace framework {

// The tick count: 60 ticks a second from a monotonic clock, counted since the system started.
int64_t Ticks();

} // namespace framework
