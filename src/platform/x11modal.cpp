#include "x11modal.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tessellux::platform {

void markModalForWindowManager(QWindow& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return;
    Display* display = x11->display();
    // Qt merges its own states into the ones it finds on the window when it maps it.
    Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, ::Window(window.winId()), XInternAtom(display, "_NET_WM_STATE", False),
                    XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&modal), 1);
    // Before Qt's own connection reads the states back.
    XSync(display, False);
}

}  // namespace tessellux::platform
