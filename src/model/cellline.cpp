/*
 * Maps canvas points to grid cells and joins two cells by a gapless line, using integers only for
 * the line.
 */
#include "cellline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessellux {

GridCell cellAtPoint(double x, double y)
{
    return {int(std::floor(x / dotSize)), int(std::floor(y / dotSize))};
}

std::vector<GridCell> cellLine(GridCell from, GridCell to)
{
    // Bresenham: one cell per step along the longer axis, the shorter one following the
    // error term.
    const int dx = std::abs(to.column - from.column);
    // Kept negative, so that one error term serves both axes.
    const int dy = -std::abs(to.row - from.row);
    const int stepX = from.column < to.column ? 1 : -1;
    const int stepY = from.row < to.row ? 1 : -1;
    std::vector<GridCell> cells;
    cells.reserve(std::size_t(std::max(dx, -dy)) + 1);
    GridCell at = from;
    int error = dx + dy;
    for (;;) {
        cells.push_back(at);
        if (at == to) return cells;
        // Both tests use this one value, so a step can be diagonal: (0,0) to (2,1) starts with
        // error 1 and goes by (1,1).
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            at.column += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            at.row += stepY;
        }
    }
}

}  // namespace tessellux
