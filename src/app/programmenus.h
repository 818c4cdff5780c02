#pragma once

#include "platform/menus.h"

#include <vector>

namespace tessellux {

// The File and Edit menus of every document window.
const std::vector<platform::Menu>& programMenus();

}  // namespace tessellux
