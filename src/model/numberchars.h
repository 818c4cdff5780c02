#pragma once

#include <cstdint>
#include <limits>

namespace tessellux::numberchars {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Line ends are not blanks: a line never holds one.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The digit's value in any base up to 36; a character that is no digit is beyond every base.
inline int digitValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return std::numeric_limits<int>::max();
}

// Based numbers stop growing here rather than wrap, so a long run of digits cannot turn into
// a small or negative value.
inline constexpr double basedCeiling = std::numeric_limits<std::int32_t>::max();

// An exponent is taken up to here; beyond it every non-zero number is out of a double's range.
inline constexpr long exponentCeiling = 1'000'000'000L;

}  // namespace tessellux::numberchars
