#pragma once

class QWidget;

namespace tessellux::platform {

// The editor and the viewer take each other's place: a document window that opens after
// another one closed is centred where that one stood, as far as its screen allows. Where the
// window system places windows itself (Wayland) the request is simply not followed.
void rememberPlace(const QWidget& closing);
void takeRememberedPlace(QWidget& opening);
void forgetRememberedPlace();

// A dialog opens centred over the window that opened it, whatever the window manager's habit.
void centreOver(QWidget& dialog, const QWidget& opener);

}  // namespace tessellux::platform
