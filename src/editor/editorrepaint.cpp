#include "launch2.h"

#include "platform/background.h"

namespace tessellux {

void launch2::gridRepaint()
{
    SketchState& s = sketch();
    // The pen fields are the cursor. An index 41 r + 40 has no cell of its own: it wraps to
    // the start of the next row, where the next index paints over it at once.
    startWalk(s, 0, 0);
    for (int i = 0; i <= lastDot; ++i) {
        paintDotAtWalkCursor(i);
        platform::refreshScreenIfFrameDue();
    }
    bringPenHome();
}

void launch2::paintDotAtWalkCursor(int dot)
{
    const DotCorner at = stepWalk(sketch(), forwardWalk, dot);
    fillDot(at.x, at.y, dotColor(dot));
}

void launch2::swatchRepaint()
{
    currentcanvas->setDrawColor(packRgb(0, 0, 0));
    currentcanvas->fillRect(0, 0, 160, 30);
    paintSwatch(dotColor(sketch().dotIndex));
}

}  // namespace tessellux
