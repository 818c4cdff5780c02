#pragma once

#include "platform/icons.h"

#include <span>

namespace tessellux {

// The program's icon, 48 and 128 pixels square, written from data/icons when the program is built.
extern const std::span<const platform::IconPixels> programIcon;

}  // namespace tessellux
