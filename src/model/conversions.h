#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tessellux {

// Fixed notation with seven decimals, trailing zeros and point removed: 195 gives "195".
std::string numberToText(double value);

// Truncation toward zero, saturating at the 32-bit range.
inline std::int32_t truncateToInt(double value)
{
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) return 0;
    if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
    if (value >= highest) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(value);
}

// Half up, floor(x + 0.5): 2.5 gives 3 and -2.5 gives -2, unlike std::round.
double roundHalfUp(double value);

}  // namespace tessellux
