#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessellux {

// Fixed notation with seven decimals, trailing zeros and point removed: 195 gives "195".
std::string numberToText(double value);

// The lenient reader of numbers in texts and drawing files: "&h", "&o" and "&b" prefixes
// for other bases, otherwise the longest decimal number after leading white space, else 0.
double textToNumber(std::string_view text);

// Truncation toward zero, saturating at the 32-bit range.
std::int32_t truncateToInt(double value);

// floor(x + 0.5)
double roundHalfUp(double value);

}  // namespace tessellux
