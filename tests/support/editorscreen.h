#pragma once

// Finding the editor on a screenshot of a virtual display.

#include "colours.h"

#include <QImage>
#include <QPoint>

#include <optional>

namespace tessellux::test {

// The editor's canvas is found by its pen marker: a red 5 by 5 square in the top-left
// corner of a 200 by 200 black square.
inline std::optional<QPoint> findCanvas(const QImage& screen)
{
    for (int y = 0; y + 200 <= screen.height(); ++y) {
        for (int x = 0; x + 200 <= screen.width(); ++x) {
            if (screen.pixel(x, y) != screenRed) continue;
            if (screen.pixel(x + 5, y) == screenBlack && screen.pixel(x, y + 5) == screenBlack &&
                screen.pixel(x + 4, y + 4) == screenRed &&
                screen.pixel(x + 199, y + 199) == screenBlack)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The top-left corner of the editor's content area, below its menu bar.
inline QPoint editorContent(QPoint canvas) { return canvas - QPoint(209, 19); }

}  // namespace tessellux::test
