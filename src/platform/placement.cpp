#include "placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace tessellux::platform {

namespace {

struct Place {
    QPoint centre;
    // The window manager's frame around the closing window; the next one gets the same.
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

}  // namespace

void rememberPlace(const QWidget& closing)
{
    const QRect frame = closing.frameGeometry();
    const QRect inner = closing.geometry();
    remembered() = Place{frame.center(),
                         {inner.left() - frame.left(), inner.top() - frame.top(),
                          frame.right() - inner.right(), frame.bottom() - inner.bottom()}};
}

void takeRememberedPlace(QWidget& opening)
{
    const std::optional<Place> place = std::exchange(remembered(), std::nullopt);
    if (!place) return;
    QRect frame(QPoint(), opening.size().grownBy(place->frame));
    frame.moveCenter(place->centre);
    if (const QScreen* screen = QGuiApplication::screenAt(place->centre)) {
        const QRect area = screen->availableGeometry();
        frame.moveTo(clampedStart(frame.left(), frame.width(), area.left(), area.width()),
                     clampedStart(frame.top(), frame.height(), area.top(), area.height()));
    }
    // A window's position is its frame's.
    opening.move(frame.topLeft());
}

void forgetRememberedPlace() { remembered().reset(); }

}  // namespace tessellux::platform
