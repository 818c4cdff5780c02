#include "autoweave.h"

#include "editor/launch2.h"
#include "model/conversions.h"
#include "model/randomsource.h"
#include "model/sketchstate.h"
#include "platform/accessibility.h"
#include "platform/background.h"

namespace tessellux {

namespace {

// Random colours at every stride-th index, each painted at the next cell of the pen's walk:
// the animation shows progress and colours, not where the dots end up.
void weavePass(launch2& editor, double stride, double factor, platform::PacedWork& pace)
{
    SketchState& s = sketch();
    // The stride is a whole number from 2 to 26 and each draw lies in [0, 1), so plain
    // truncating conversions are exact here.
    const int step = int(stride);
    for (int i = 0; i <= lastDot; i += step) {
        s.redPlane[i] = std::int32_t(randomFraction() * factor);
        s.bluePlane[i] = std::int32_t(randomFraction() * factor);
        s.greenPlane[i] = std::int32_t(randomFraction() * factor);
        editor.paintDotAtWalkCursor(i);
        pace.step();
    }
}

int entriesOfPass(double stride) { return lastDot / int(stride) + 1; }

}  // namespace

void autoweave(launch2& editor)
{
    SketchState& s = sketch();
    editor.askForGridRepaint();

    const double u1 = randomFraction();
    const double u2 = randomFraction();
    const double w = u2 * 23;

    clearPlanes(s, platform::refreshScreenIfFrameDue);

    // The product of two uniform draws makes small strides far likelier than large ones.
    double stride = roundHalfUp(u1 * w) + 2;
    const int firstStride = int(stride);
    // The walk goes on from wherever the pen stands, below the canvas if need be.
    platform::PacedWork pace(entriesOfPass(stride) + entriesOfPass(stride + 1), weaveDuration);
    weavePass(editor, stride, 255, pace);
    stride += 1;
    weavePass(editor, stride, 100, pace);

    editor.bringPenHome();
    // Unlike the other commands: sliders first, and the x bar before the y bar.
    editor.loadSlidersFromDot(0, launch2::Sliders::RedBlueGreen);
    editor.setPenBarsHome(launch2::PenBars::HorizontalFirst);
    platform::announce(&editor, QString("Woven a lattice of stride %1").arg(firstStride));
}

}  // namespace tessellux
