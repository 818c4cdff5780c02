/*
 * Writes numbers as text, choosing between plain digits, fixed and exponent notation by size, and
 * rounds halves upward.
 */
#include "conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tessellux {

std::string numberToText(double value)
{
    const double magnitude = std::fabs(value);
    // Whole numbers come out as their digits; the general path below gives the same text.
    if (magnitude <= 1000000 && value == std::trunc(value)) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, std::int64_t(value)).ptr;
        return {digits, end};
    }
    char buffer[64];
    if (magnitude == 0 || (magnitude >= 0.00001 && magnitude <= 1000000)) {
        std::snprintf(buffer, sizeof buffer, "%.7f", value);
        std::string text = buffer;
        while (text.back() == '0') text.pop_back();
        // Zeros stop being removed at the point, so those of the whole part stay: "0.5000000"
        // gives "0.5".
        if (text.back() == '.') text.pop_back();
        if (text == "-0") text = "0";
        return text;
    }
    // Very small and very large values end here, as do NaN and the infinities, which fail the
    // tests above: 1234567.5 gives "1.2345675e+06".
    std::snprintf(buffer, sizeof buffer, "%.7e", value);
    return buffer;
}

double roundHalfUp(double value) { return std::floor(value + 0.5); }

}  // namespace tessellux
