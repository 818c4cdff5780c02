#pragma once

namespace tessellux {

class launch2;

// Throws the drawing away and weaves a random two-stride lattice into it, painting each
// generated dot as it goes; the whole canvas is repainted once the press has returned.
void autoweave(launch2& editor);

}  // namespace tessellux
