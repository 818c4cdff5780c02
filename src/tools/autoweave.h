#pragma once

#include <chrono>

namespace tessellux {

class launch2;

// How long the weave is on screen, whatever its strides: its entries appear at an even pace
// over this time, so that the sparsest weave is seen being drawn over many frames while the
// densest does not keep the user waiting.
inline constexpr std::chrono::milliseconds weaveDuration{500};

// Throws the drawing away and weaves a random two-stride lattice into it, painting each
// generated dot as it goes; the whole canvas is repainted once the press has returned.
void autoweave(launch2& editor);

}  // namespace tessellux
