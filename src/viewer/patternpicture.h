#pragma once

#include "model/sketchstate.h"

#include <QImage>

namespace tessellux {

class launch3;

// The mirrored 400 by 400 square of the viewer as pictures to keep.
inline constexpr int patternSide = 2 * gridSide * dotSize;

// The square View would draw from the drawing's planes; the drawing's pen stays put.
QImage patternFromPlanes(const SketchState& drawing);

// What the viewer's four canvases show now, Rotates and untouched areas included; before
// its first View, when the canvases are still blank, the square View would draw.
QImage viewerPicture(const launch3& viewer);

// The square scaled to side by side pixels without smoothing, so every dot stays a crisp
// square of whole pixels.
QImage scaledPicture(const QImage& square, int side);

// The square repeated edge to edge from the top-left corner over width by height pixels, the
// last ones cut at the right and bottom edges. Every edge of the mirrored square mirrors its
// neighbour, so the repeats meet without a seam.
QImage tiledPicture(const QImage& square, int width, int height);

}  // namespace tessellux
