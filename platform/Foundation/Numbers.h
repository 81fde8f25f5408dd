#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Floating point to integer without undefined behaviour: saturates at the type's limits, NaN gives 0.
template <class Int = int64_t>
Int saturatingCast(double value) {
    static_assert(std::is_integral_v<Int>);
    if (std::isnan(value)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo) return std::numeric_limits<Int>::min();
    if (value >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}
