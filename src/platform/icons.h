#pragma once

#include <QIcon>
#include <QStringList>

namespace tessellux::platform {

// An icon from PNG files, read by Qt's own PNG reader: named, the format spares the image
// reader from loading every image plugin to ask it about the files.
QIcon iconFromPngFiles(const QStringList& files);

// Makes the application's style, before any widget exists, one that builds the menu bar's
// extension-button icon only when the button is drawn: every menu bar asks for it as it is built,
// and reading it loads all of Qt's image plugins, while the button shows only when the menus do
// not fit.
void deferExtensionButtonIcons();

}  // namespace tessellux::platform
