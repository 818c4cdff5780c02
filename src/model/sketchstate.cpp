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

}  // namespace tessellux
