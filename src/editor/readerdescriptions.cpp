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
    leftmain->nameCellsWith([](GridCell cell) {
        return QString("Column %1, row %2: %3")
            .arg(cell.column + 1)
            .arg(cell.row + 1)
            .arg(colorInWords(dotColor(dotIndexAt(cell.column * dotSize, cell.row * dotSize))));
    });
    currentcanvas->describeWith([this] { return colorInWords(swatchColor_); });

    // A pen bar says where the pen is along it and the colour there, as the grid does.
    auto penText = [](const char* along, std::int32_t SketchState::*coordinate) {
        return [along, coordinate] {
            const SketchState& s = sketch();
            return QString("%1 %2, %3")
                .arg(along)
                .arg(s.*coordinate / dotSize + 1)
                .arg(colorInWords(dotColor(s.dotIndex)));
        };
    };
    horscroll->presentToReaders(
        {.inSteps = true, .valueText = penText("column", &SketchState::penX)});
    verscroll->presentToReaders({.inSteps = true, .valueText = penText("row", &SketchState::penY)});
    // A colour slider says the colour it mixed, also when its number repeats the last one said.
    for (platform::ScrollBar* slider : {redslider, greenslider, blueslider})
        slider->presentToReaders({.asSlider = true, .valueText = [] {
                                      return colorInWords(dotColor(sketch().dotIndex));
                                  }});
}

}  // namespace tessellux
