#pragma once

#include <functional>

namespace tessellux {

// A uniform fraction in [0, 1) in steps of 2^-20, from a generator seeded by the clock on
// first use.
double randomFraction();

// Tests script the sequence; an empty function brings the clock-seeded generator back.
void setRandomSource(std::function<double()> source);

}  // namespace tessellux
