#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessellux {

// The lenient reader of numbers in texts and drawing files: "&h", "&o" and "&b" prefixes for
// other bases, otherwise the longest decimal number after leading blanks, else 0. The text may
// arrive in pieces and be as long as it likes: blanks, leading zeros and whatever follows the
// number are looked at once and dropped; of a longer run of significant digits only as many
// are kept as can decide the nearest double. The tests check it against a slow reader of the
// whole text (tests/support/wholetextnumber.h).
class NumberScanner {
public:
    void feed(std::string_view piece);

    // Once settled, nothing more of the text can change the number.
    bool settled() const { return state_ == State::Settled; }

    double value() const;

private:
    enum class State : std::uint8_t {
        First,
        Ampersand,
        Based,
        Blanks,
        Sign,
        Whole,
        Fraction,
        ExponentMark,
        ExponentSign,
        Exponent,
        Settled,
    };

    void step(char c);
    void keepDigit(char c);
    double decimalValue() const;

    // More than the longest decimal expansion of a point halfway between two doubles.
    static constexpr std::size_t keptDigits = 800;

    State state_ = State::First;
    int base_ = 0;
    double based_ = 0;
    bool negative_ = false;
    bool anyDigit_ = false;
    bool significant_ = false;
    bool droppedNonZero_ = false;
    bool negativeExponent_ = false;
    std::size_t kept_ = 0;
    // The value is 0.d1d2d3... times ten to the power order_ + exponent_.
    long long order_ = 0;
    long exponent_ = 0;
    std::array<char, keptDigits> digits_;
};

// The lenient number of a whole text, read as the scanner reads it.
double textToNumber(std::string_view text);

}  // namespace tessellux
