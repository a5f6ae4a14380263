/*
 * Converts between timer cycles and nanoseconds in 128-bit arithmetic, and rounds doubles to whole
 * numbers.
 */
#include "console/clock.h"

#include <cmath>
#include <cfenv>

namespace dodoveze {

std::int64_t cycles_to_ns(std::int64_t cycles) {
    const wide_int scaled = static_cast<wide_int>(cycles) * 1000000000;
    // Rounding up lets ns_to_cycles restore the count: 1 cycle is 838.1 ns, becomes 839, and
    // converts back to 1.
    return static_cast<std::int64_t>((scaled + timer_hz - 1) / timer_hz);
}

std::int64_t ns_to_cycles(std::int64_t ns) {
    return static_cast<std::int64_t>(static_cast<wide_int>(ns) * timer_hz / 1000000000);
}

double round_half_even(double value) {
    // nearbyint rounds halves to even in the default rounding mode.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double result = std::nearbyint(value);
    std::fesetround(saved);
    return result;
}

}  // namespace dodoveze
