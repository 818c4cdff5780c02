/*
 * Compares the primary screen's colour depth with the fewest bits accepted.
 */
#include "display.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

namespace tessellux::platform {

bool displayHasEnoughColour()
{
    constexpr int fewestBits = 16;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen there is no depth to judge, which counts as enough.
    if (!screen || screen->depth() >= fewestBits) return true;
    std::fprintf(stderr, "Tessellux needs a display with at least %d-bit colour; this one has %d\n",
                 fewestBits, screen->depth());
    return false;
}

}  // namespace tessellux::platform
