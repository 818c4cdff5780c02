#pragma once

class QWindow;

namespace tessellux::platform {

// Tells an X11 window manager that the window, created but not yet mapped, is modal, as Qt
// does for the windows it treats as modal itself. Elsewhere it does nothing.
void markModalForWindowManager(QWindow& window);

}  // namespace tessellux::platform
