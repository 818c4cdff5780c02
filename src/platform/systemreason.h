#pragma once

#include <QString>

#include <cstring>

namespace tessellux::platform {

// The system's words for an errno value, as every message about a file gives them.
inline QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace tessellux::platform
