#pragma once

#include "sketchstate.h"

#include <vector>

namespace tessellux {

// A cell of the dot grid by column and row. A pointer dragged past the canvas's edge is still
// over a cell, one that lies off the grid.
struct GridCell {
    int column;
    int row;
    friend bool operator==(GridCell, GridCell) = default;
};

inline constexpr bool isOnGrid(GridCell cell)
{
    return cell.column >= 0 && cell.column < gridSide && cell.row >= 0 && cell.row < gridSide;
}

// The cell under a point of the canvas in pixels. Rounded down, not toward zero, so a point
// just left of or above the canvas lies off the grid rather than in its first column or row.
GridCell cellAtPoint(double x, double y);

// The cells a straight line from one cell to another passes through, both ends included. Each
// is a king's move from the one before, so a line drawn through them has no gaps.
std::vector<GridCell> cellLine(GridCell from, GridCell to);

}  // namespace tessellux
