#pragma once

// The colours the tests look for: a dot's as the drawing holds it, and as a screen shows it,
// opaque.

#include <QColor>

#include <cstdint>

namespace tessellux::test {

// The drawing's own colours (Rgb): the black of a fresh drawing and the pen marker's red.
inline constexpr std::uint32_t black = 0x000000;
inline constexpr std::uint32_t red = 0xff0000;

inline constexpr QRgb screenBlack = 0xff000000;
inline constexpr QRgb screenRed = 0xffff0000;
// Red 50, what five clicks in the red slider's track right of its thumb give a dot.
inline constexpr QRgb screenMixed = 0xff320000;

}  // namespace tessellux::test
