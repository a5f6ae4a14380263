/*
 * Reads CLOCK_MONOTONIC as whole nanoseconds; the seconds form divides the same reading, so both
 * share one zero.
 */
#include "console/monotonic_clock.h"

#include <time.h>

namespace dodoveze {

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double monotonic_seconds() { return static_cast<double>(monotonic_ns()) / 1e9; }

}  // namespace dodoveze
