/*
 * Builds the viewer's square as an image and resizes or repeats it. patternFromPlanes runs the
 * same passes as the canvases but writes into scan lines, while viewerPicture joins the canvases'
 * own images once View has drawn them. The scaled and tiled pictures start from a square made
 * either way.
 */
#include "patternpicture.h"

#include "viewer/launch3.h"
#include "viewer/quadrantpasses.h"

#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace tessellux {

namespace {

constexpr int quadrantSide = gridSide * dotSize;

// Where each quadrant's canvas sits in the square, in the order of the passes.
constexpr QPoint quadrantOrigins[] = {
    {0, 0}, {quadrantSide, 0}, {quadrantSide, quadrantSide}, {0, quadrantSide}};

}  // namespace

QImage patternFromPlanes(const SketchState& drawing)
{
    // A copy of the drawing lends the passes its pen fields as their cursor.
    SketchState cursor = drawing;
    QImage square(patternSide, patternSide, QImage::Format_RGB32);
    square.fill(Qt::black);
    runQuadrantPasses(cursor, lastPenPosition, 0, [&](Quadrant quadrant, int i, DotCorner at) {
        // Clipped to its quadrant, as each canvas clips its own fills.
        const QPoint origin = quadrantOrigins[int(quadrant)];
        // A corner at x = 198 keeps only columns 198 and 199. A cell wholly outside becomes an
        // empty rectangle, and the loops below then do nothing.
        const QRect cell =
            QRect(at.x, at.y, dotSize, dotSize) & QRect(0, 0, quadrantSide, quadrantSide);
        const QRgb color =
            0xff000000u | packRgb(drawing.redPlane[i], drawing.greenPlane[i], drawing.bluePlane[i]);
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            // Format_RGB32 stores one QRgb per pixel, so the quadrant's left edge is a plain
            // offset into the row.
            auto* row = reinterpret_cast<QRgb*>(square.scanLine(origin.y() + y)) + origin.x();
            for (int x = cell.left(); x <= cell.right(); ++x) row[x] = color;
        }
    });
    return square;
}

QImage viewerPicture(const launch3& viewer)
{
    if (!viewer.hasDrawn()) return patternFromPlanes(sketch());
    // Needs no fill: the four 200-pixel images cover it.
    QImage square(patternSide, patternSide, QImage::Format_RGB32);
    QPainter painter(&square);
    for (const Quadrant quadrant :
         {Quadrant::upleft, Quadrant::upright, Quadrant::lowright, Quadrant::lowleft})
        painter.drawImage(quadrantOrigins[int(quadrant)], viewer.quadrantImage(quadrant));
    return square;
}

QImage scaledPicture(const QImage& square, int side)
{
    return square.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage tiledPicture(const QImage& square, int width, int height)
{
    // The row copies below need one QRgb per pixel, whatever format came in.
    const QImage source = square.convertToFormat(QImage::Format_RGB32);
    QImage tiled(width, height, QImage::Format_RGB32);
    const int side = source.width();
    for (int y = 0; y < height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y % source.height()));
        auto* row = reinterpret_cast<QRgb*>(tiled.scanLine(y));
        // The last copy is cut to fit: a width of 1000 takes 400, 400 and 200 pixels. The square
        // must not be empty, as its width is the step here and its height the divisor above.
        for (int x = 0; x < width; x += side) std::copy_n(from, std::min(side, width - x), row + x);
    }
    return tiled;
}

}  // namespace tessellux
