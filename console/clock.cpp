#include "console/clock.h"

#include <cmath>
#include <cfenv>
#include <time.h>

namespace {
__extension__ typedef __int128 wide;  // products of nanoseconds and cycles overflow 64 bits
}

namespace dodoveze {

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t cycles_to_ns(std::int64_t cycles) {
    const wide scaled = static_cast<wide>(cycles) * 1000000000;
    return static_cast<std::int64_t>((scaled + timer_hz - 1) / timer_hz);
}

std::int64_t ns_to_cycles(std::int64_t ns) {
    return static_cast<std::int64_t>(static_cast<wide>(ns) * timer_hz / 1000000000);
}

std::int64_t Clock::now() const {
    if (is_virtual) return virtual_now;
    return ns_to_cycles(monotonic_ns() - real_origin_ns);
}

Clock make_virtual_clock(std::int64_t start_cycles) {
    Clock clock;
    clock.virtual_now = start_cycles;
    return clock;
}

Clock make_real_clock() {
    Clock clock;
    clock.is_virtual = false;
    clock.real_origin_ns = monotonic_ns();
    return clock;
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
