#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace tessellux::platform {

// Hands an http or https address to the user's browser; anything else is refused, so a text
// can never make the desktop open a file or run a handler. Returns whether it was handed on.
bool openWebAddress(const QString& text);

// Tests watch the requests here; an empty function restores the desktop's browser.
void setWebAddressOpener(std::function<void(const QUrl&)> opener);

}  // namespace tessellux::platform
