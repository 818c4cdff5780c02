/*
 * Reads a number one character at a time with a state machine, so text may be fed in pieces of any
 * size. step() moves between the states and gathers either a based value or decimal digits with an
 * order and an exponent. value() then picks the based result or has decimalValue() build a short
 * normalised text for std::from_chars. Once Settled is reached, feed() ignores the rest.
 */
#include "numberscanner.h"

#include "numberchars.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace tessellux {

using numberchars::digitValue;
using numberchars::isDigit;
using numberchars::isSpace;

double textToNumber(std::string_view text)
{
    NumberScanner scanner;
    scanner.feed(text);
    return scanner.value();
}

void NumberScanner::feed(std::string_view piece)
{
    for (char c : piece) {
        if (state_ == State::Settled) return;
        step(c);
    }
}

void NumberScanner::step(char c)
{
    switch (state_) {
        case State::First:
            if (c == '&') {
                state_ = State::Ampersand;
                return;
            }
            // Only the state changes here; the same character is then stepped again, since it may
            // already be a blank, sign or digit.
            state_ = State::Blanks;
            step(c);
            return;
        case State::Ampersand:
            // Any other letter leaves base_ at 0, so value() takes the decimal path, finds no
            // digit and gives 0.
            base_ = c == 'h' || c == 'H'   ? 16
                    : c == 'o' || c == 'O' ? 8
                    : c == 'b' || c == 'B' ? 2
                                           : 0;
            state_ = base_ == 0 ? State::Settled : State::Based;
            return;
        case State::Based: {
            const int digit = digitValue(c);
            // A character that is no digit has the largest int as its value, so this one test ends
            // a number in every base.
            if (digit >= base_) {
                state_ = State::Settled;
                return;
            }
            // "&hFF" goes 15, then 15 * 16 + 15 = 255. Once at the ceiling the value stays there.
            based_ = std::min(based_ * base_ + digit, numberchars::basedCeiling);
            return;
        }
        case State::Blanks:
            if (isSpace(c)) return;
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                state_ = State::Sign;
                return;
            }
            state_ = State::Sign;
            step(c);
            return;
        case State::Sign:
        case State::Whole:
            if (isDigit(c)) {
                state_ = State::Whole;
                anyDigit_ = true;
                if (c == '0' && !significant_) return;
                // Counts whole digits from the first non-zero one, kept or dropped: "120" has
                // order 3, read as 0.120 times 10^3.
                ++order_;
                keepDigit(c);
            } else if (c == '.') {
                state_ = State::Fraction;
            } else {
                // An exponent needs a digit before it, so "e5" settles as 0.
                state_ = anyDigit_ && (c == 'e' || c == 'E') ? State::ExponentMark : State::Settled;
            }
            return;
        case State::Fraction:
            if (isDigit(c)) {
                anyDigit_ = true;
                if (c == '0' && !significant_) {
                    // Each zero between the point and the first significant digit lowers the
                    // order: "0.05" becomes 0.5 times 10^-1.
                    --order_;
                    return;
                }
                keepDigit(c);
            } else {
                state_ = anyDigit_ && (c == 'e' || c == 'E') ? State::ExponentMark : State::Settled;
            }
            return;
        case State::ExponentMark:
            if (c == '+' || c == '-') {
                negativeExponent_ = c == '-';
                state_ = State::ExponentSign;
                return;
            }
            // A digit may follow the "e" directly, without a sign.
            [[fallthrough]];
        case State::ExponentSign:
        case State::Exponent:
            if (!isDigit(c)) {
                state_ = State::Settled;
                return;
            }
            state_ = State::Exponent;
            exponent_ = std::min(exponent_ * 10 + (c - '0'), numberchars::exponentCeiling);
            return;
        case State::Settled: return;
    }
}

void NumberScanner::keepDigit(char c)
{
    significant_ = true;
    if (kept_ < keptDigits)
        digits_[kept_++] = c;
    else if (c != '0')
        droppedNonZero_ = true;
}

double NumberScanner::value() const
{
    if (base_ != 0) return based_;
    return decimalValue();
}

double NumberScanner::decimalValue() const
{
    if (!anyDigit_) return 0;
    if (!significant_) return negative_ ? -0.0 : 0.0;
    // A bare "e" or "e-" leaves the exponent at 0.
    const long long order = order_ + (negativeExponent_ ? -exponent_ : exponent_);

    // The kept digits, and for any non-zero digit dropped after them one more "1": it lies on
    // the same side of every rounding boundary as the dropped tail does.
    std::array<char, 2 + keptDigits + 1 + 24> text;
    char* at = text.data();
    *at++ = '0';
    *at++ = '.';
    at = std::copy_n(digits_.data(), kept_, at);
    if (droppedNonZero_) *at++ = '1';
    *at++ = 'e';
    at = std::to_chars(at, text.data() + text.size(), order).ptr;

    double value = 0;
    // "12.5" arrives here as "0.125e2".
    const auto result = std::from_chars(text.data(), at, value, std::chars_format::general);
    // On a range error from_chars leaves value unset and does not tell too large from too small;
    // the sign of the order does.
    if (result.ec == std::errc::result_out_of_range)
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative_ ? -value : value;
}

}  // namespace tessellux
