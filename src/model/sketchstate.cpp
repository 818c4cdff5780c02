#include "sketchstate.h"

#include "conversions.h"
#include "numberscanner.h"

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
    // In double and truncated as a whole: off the grid, y / 5 * 41 keeps the fraction that
    // integer division would drop.
    return truncateToInt(double(x) / dotSize + double(y) / dotSize * rowStride);
}

int snappedPenValue(int value)
{
    std::string text = numberToText(value);
    if (text.back() == '0' || text.back() == '5') return value;
    text.back() = '0';
    return truncateToInt(textToNumber(text));
}

}  // namespace tessellux
