#include "launch2.h"

#include "model/conversions.h"

namespace tessellux {

void launch2::colorMixed(platform::ScrollBar& slider, Plane SketchState::*plane,
                         platform::FilledRect& levelBar)
{
    SketchState& s = sketch();
    (s.*plane)[s.dotIndex] = slider.value();
    // The colour always comes from the planes, never from the other sliders.
    const Rgb color = dotColor(s.dotIndex);
    fillDot(s.penX, s.penY, color);
    levelBar.setWidth(truncateToInt(slider.value() / 2.0));
    paintSwatch(color);
    leftmain->descriptionMayHaveChanged();
}

}  // namespace tessellux
