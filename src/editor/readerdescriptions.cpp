#include "launch2.h"

namespace tessellux {

namespace {

QString colorInWords(Rgb color)
{
    return QString("red %1, green %2, blue %3")
        .arg(color >> 16)
        .arg((color >> 8) & 0xff)
        .arg(color & 0xff);
}

}  // namespace

void launch2::describeCanvases()
{
    // Columns and rows are counted from 1, as a person counts them.
    leftmain->describeWith([] {
        const SketchState& s = sketch();
        return QString("Pen at column %1, row %2: %3")
            .arg(s.penX / dotSize + 1)
            .arg(s.penY / dotSize + 1)
            .arg(colorInWords(dotColor(s.dotIndex)));
    });
    currentcanvas->describeWith([this] { return colorInWords(swatchColor_); });
}

}  // namespace tessellux
