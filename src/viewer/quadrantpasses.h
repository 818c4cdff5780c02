#pragma once

#include "model/sketchstate.h"

namespace tessellux {

// The viewer's four canvases, in the order the passes paint them.
enum class Quadrant { upleft, upright, lowright, lowleft };

// Paints every dot once in each quadrant, last dot first, with the pen fields of s as the
// cursor; paint(quadrant, i, corner) fills dot i's cell. Passes 1 and 4 start at x = leftStart,
// passes 2 and 3 at x = rightStart: View uses 195 and 0. Leaves the pen at home.
template <class Paint>
void runQuadrantPasses(SketchState& s, int leftStart, int rightStart, Paint paint)
{
    // Moving left a pass wraps once the cursor is left of the canvas, moving right once it is
    // past the last column; the dot that wraps is painted at the start of the new row and the
    // next one covers it.
    struct Pass {
        Quadrant quadrant;
        int startX;
        int startY;
        Walk walk;
    };
    const Pass passes[] = {
        {Quadrant::upleft, leftStart, lastPenPosition, {-dotSize, -dotSize, lastPenPosition}},
        {Quadrant::upright, rightStart, lastPenPosition, {dotSize, -dotSize, 0}},
        {Quadrant::lowright, rightStart, 0, {dotSize, dotSize, 0}},
        {Quadrant::lowleft, leftStart, 0, {-dotSize, dotSize, lastPenPosition}},
    };
    for (const Pass& pass : passes) {
        startWalk(s, pass.startX, pass.startY);
        for (int i = lastDot; i >= 0; --i) paint(pass.quadrant, i, stepWalk(s, pass.walk, i));
    }
    // dotIndex ends at 0, the last dot, so this brings the pen home.
    setPenFieldsHome(s);
}

}  // namespace tessellux
