/*
 * Turns the start of a text into a double, ignoring whatever follows the number and giving 0 when
 * there is none. A leading "&" with a base letter sends the rest to a digit loop; other text
 * without that "&" is scanned by hand, then converted by from_chars. The scan fixes where the
 * number ends and keeps what is needed to settle an out-of-range result.
 */
#include "wholetextnumber.h"

#include "model/numberchars.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tessellux::test {

namespace {

using numberchars::digitValue;
using numberchars::isDigit;
using numberchars::isSpace;

double basedNumber(std::string_view digits, int base)
{
    // Stops at the first character that is not a digit of the base.
    double value = 0;
    for (char c : digits) {
        const int digit = digitValue(c);
        if (digit >= base) break;
        // "1F" in base 16 goes 1, then 1 * 16 + 15 = 31; the cap holds at every step.
        value = std::min(value * base + digit, numberchars::basedCeiling);
    }
    return value;
}

// The decimal exponent of the number's leading digit, so that an out-of-range result can be
// told apart as an overflow or an underflow.
long leadingOrder(std::string_view mantissa, long exponent)
{
    long order = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else if (isDigit(c)) {
            if (c != '0' && !seenDigit) seenDigit = true;
            if (!seenPoint && seenDigit) ++order;
            // Zeros between the point and the first other digit lower the order: "0.05" gives -1,
            // "123.4" gives 3.
            if (seenPoint && !seenDigit) --order;
        }
    }
    return order + exponent;
}

double decimalNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    bool negative = false;
    // from_chars rejects a leading "+", so the sign is taken off here and applied at the end.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t mantissaStart = pos;
    std::size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDigit(text[pos])) ++pos, ++digits;
    }
    // Covers empty text, a lone sign or point, and words such as "inf" that from_chars would
    // accept.
    if (digits == 0) return 0;
    const std::size_t mantissaEnd = pos;

    long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t e = pos + 1;
        bool negativeExponent = false;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            negativeExponent = text[e] == '-';
            ++e;
        }
        // Without a digit the "e" is not part of the number: "5e+" reads as 5.
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e])) {
                // Capped against overflow; from_chars reads the exponent from the text itself, and
                // this copy serves only leadingOrder().
                exponent = std::min(exponent * 10 + (text[e] - '0'), numberchars::exponentCeiling);
                ++e;
            }
            if (negativeExponent) exponent = -exponent;
            pos = e;
        }
    }

    // from_chars does not look at the locale, unlike strtod.
    const std::string_view number = text.substr(mantissaStart, pos - mantissaStart);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    // from_chars leaves value untouched here: "1e400" has order 401 and becomes infinity, "1e-400"
    // has order -399 and becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        const long order =
            leadingOrder(text.substr(mantissaStart, mantissaEnd - mantissaStart), exponent);
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

double wholeTextNumber(std::string_view text)
{
    // The "&" must come first: after a space the text goes to decimalNumber() and gives 0.
    if (text.size() >= 2 && text[0] == '&') {
        switch (text[1]) {
            case 'h':
            case 'H': return basedNumber(text.substr(2), 16);
            case 'o':
            case 'O': return basedNumber(text.substr(2), 8);
            case 'b':
            case 'B': return basedNumber(text.substr(2), 2);
            default: return 0;
        }
    }
    return decimalNumber(text);
}

}  // namespace tessellux::test
