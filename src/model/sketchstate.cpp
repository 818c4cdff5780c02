#include "sketchstate.h"

#include "conversions.h"

namespace tessellux {

void createSketchState()
{
    releaseSketchState();
    detail::sketchStore = new SketchState;
}

void releaseSketchState()
{
    delete detail::sketchStore;
    detail::sketchStore = nullptr;
}

int dotIndexAt(int x, int y)
{
    // Done in double and truncated, as the pen handlers have always computed it.
    return truncateToInt(double(x) / dotSize + double(y) / dotSize * rowStride);
}

Rgb dotColor(int i)
{
    const SketchState& s = sketch();
    return packRgb(s.redPlane[i], s.greenPlane[i], s.bluePlane[i]);
}

}  // namespace tessellux
