#pragma once

#include <QString>

namespace tessellux::platform {

// Hands an http or https address to the user's browser; anything else is refused, so a text
// can never make the desktop open a file or run a handler. Returns whether it was handed on.
// The browser is the program's services'.
bool openWebAddress(const QString& text);

}  // namespace tessellux::platform
