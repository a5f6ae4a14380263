#pragma once
// Time is counted in cycles of the 1193182 Hz timer that drives both the
// clock tick (65536 cycles) and the tone unit (2048 cycles, 1/32 tick), so
// every boundary is an exact whole number.
#include <cstdint>

namespace dodoveze {

// Products of times and rates can overflow 64 bits; they are taken in 128.
__extension__ typedef __int128 wide_int;

constexpr std::int64_t timer_hz = 1193182;
constexpr std::int64_t cycles_per_tick = 65536;
constexpr std::int64_t cycles_per_unit = 2048;
constexpr double ticks_per_second = 18.20648193359375;

std::int64_t cycles_to_ns(std::int64_t cycles);  // rounded up
std::int64_t ns_to_cycles(std::int64_t ns);  // rounded down

// The first boundary strictly after t.
inline std::int64_t next_tick_boundary(std::int64_t t) { return (t / cycles_per_tick + 1) * cycles_per_tick; }

// Nearest whole number, halves to the even neighbour.
double round_half_even(double value);

}  // namespace dodoveze
