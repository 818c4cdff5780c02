#include "launch2.h"

namespace tessellux {

void launch2::penMoved(platform::ScrollBar& bar, std::int32_t SketchState::*coordinate)
{
    SketchState& s = sketch();
    // The pen as it was: this also takes the marker off the dot being left.
    fillDot(s.penX, s.penY, dotColor(s.dotIndex));

    // Taken silently: a bar set inside its own handler does not run the handler again.
    bar.setValue(snappedPenValue(bar.value()));
    s.*coordinate = bar.value();
    s.dotIndex = dotIndexAt(horscroll->value(), verscroll->value());

    // Each slider whose value changes runs its handler here, already on the new dot.
    loadSlidersFromDot(s.dotIndex, Sliders::RedBlueGreen);

    fillDot(s.penX, s.penY, penMarkerColor);
    leftmain->setCurrentCell({s.penX / dotSize, s.penY / dotSize});
    leftmain->descriptionMayHaveChanged();
}

}  // namespace tessellux
