#pragma once

#include <QIcon>

#include <span>

namespace tessellux::platform {

// One image of an icon: premultiplied ARGB pixels, row after row, as the build tool writes them.
struct IconPixels {
    int width;
    int height;
    const unsigned* argb;
};

// An icon from images compiled into the program: showing it decodes nothing and loads no image
// plugin.
QIcon iconFromPixels(std::span<const IconPixels> images);

// Makes the application's style, before any widget exists, one that builds the menu bar's
// extension-button icon only when the button is drawn: every menu bar asks for it as it is built,
// and reading it loads all of Qt's image plugins, while the button shows only when the menus do
// not fit.
void deferExtensionButtonIcons();

}  // namespace tessellux::platform
