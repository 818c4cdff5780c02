#include "launch2.h"

namespace tessellux {

void launch2::movePenTo(GridCell cell)
{
    // Each bar whose value changes runs its pen handler nested, the vertical one first.
    verscroll->setValue(cell.row * dotSize);
    horscroll->setValue(cell.column * dotSize);
}

void launch2::paintThroughSliders(Rgb color)
{
    redslider->setValue(int(color >> 16 & 0xff));
    greenslider->setValue(int(color >> 8 & 0xff));
    blueslider->setValue(int(color & 0xff));
}

void launch2::strokePressed(GridCell cell, bool erasing)
{
    // The colour the user sees is the one a drag lays down: the swatch's, before the press
    // moves the pen and the swatch shows the pressed dot instead.
    stroke_ = Stroke{erasing ? packRgb(0, 0, 0) : swatchColor_, cell};
    if (!erasing) movePenTo(cell);
}

void launch2::strokeDragged(GridCell to)
{
    if (!stroke_) return;
    const Rgb carried = stroke_->carried;
    if (!stroke_->painting) {
        stroke_->painting = true;
        movePenTo(stroke_->last);
        paintThroughSliders(carried);
    }
    const std::vector<GridCell> line = cellLine(stroke_->last, to);
    stroke_->last = to;
    // The line's first cell was painted by the step before; the cells off the grid, where the
    // pointer went past the canvas's edge, have no dot.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (!isOnGrid(line[i])) continue;
        movePenTo(line[i]);
        paintThroughSliders(carried);
    }
}

void launch2::penStepped(int columns, int rows, bool carrying)
{
    const GridCell to{horscroll->value() / dotSize + columns, verscroll->value() / dotSize + rows};
    if (!isOnGrid(to)) return;
    const Rgb carried = dotColor(sketch().dotIndex);
    movePenTo(to);
    if (carrying) paintThroughSliders(carried);
}

}  // namespace tessellux
