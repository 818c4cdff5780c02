#include "placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

namespace tessellux::platform {

namespace {

struct Place {
    QPoint centre;
    // The window manager's frame around the window; the one placed there will get the same.
    QMargins frame;
};

std::optional<Place>& remembered()
{
    static std::optional<Place> place;
    return place;
}

int clampedStart(int start, int length, int areaStart, int areaLength)
{
    return std::clamp(start, areaStart, std::max(areaStart, areaStart + areaLength - length));
}

Place placeOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {frame.center(),
            {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
             frame.bottom() - inner.bottom()}};
}

// Centres the window's frame there, as far as the screen allows. Before the window is first
// shown its frame is not known yet; the other window's is the best guess.
void moveTo(QWidget& window, const Place& place)
{
    QRect frame(QPoint(), window.size().grownBy(place.frame));
    frame.moveCenter(place.centre);
    if (const QScreen* screen = QGuiApplication::screenAt(place.centre)) {
        const QRect area = screen->availableGeometry();
        frame.moveTo(clampedStart(frame.left(), frame.width(), area.left(), area.width()),
                     clampedStart(frame.top(), frame.height(), area.top(), area.height()));
    }
    // A window's position is its frame's. Once its native window is made, QWidget would take
    // the position for the inside's until the frame is known.
    if (QWindow* handle = window.windowHandle(); handle && !window.testAttribute(Qt::WA_Mapped))
        handle->setFramePosition(frame.topLeft());
    else
        window.move(frame.topLeft());
}

}  // namespace

void rememberPlace(const QWidget& closing) { remembered() = placeOf(closing); }

void takeRememberedPlace(QWidget& opening)
{
    if (const std::optional<Place> place = std::exchange(remembered(), std::nullopt))
        moveTo(opening, *place);
}

void forgetRememberedPlace() { remembered().reset(); }

void centreOver(QWidget& dialog, const QWidget& opener) { moveTo(dialog, placeOf(opener)); }

}  // namespace tessellux::platform
