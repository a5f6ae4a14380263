#pragma once
// The system's monotonic clock, read in one place for everything that runs on
// real time: the real host, the terminal's waits and the sound thread. The
// console model itself never reads it; its time comes from its host.
#include <cstdint>

namespace dodoveze {

std::int64_t monotonic_ns();
double monotonic_seconds();

}  // namespace dodoveze
