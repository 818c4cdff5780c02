#pragma once

#include "canvas.h"
#include "model/cellline.h"

#include <functional>

class QMouseEvent;

namespace tessellux::platform {

// A canvas the user points at, cell by cell, with the left button or the right: it reports a
// press on a cell of the grid and which button made it, each new cell the held pointer drags
// over, and the release. Moving the pen and painting are for whoever listens. It offers no
// context menu, so a right press is only ever a press.
class CellCanvas : public Canvas {
    Q_OBJECT

public:
    struct Pointing {
        // The right button's press, which erases, reports erasing.
        std::function<void(GridCell, bool erasing)> pressed;
        // Off the grid too: the pointer stays grabbed past the canvas's edge.
        std::function<void(GridCell)> dragged;
        std::function<void()> released;
    };

    CellCanvas(QWidget* parent, const char* name, QRect geometry);

    void onPointing(Pointing handlers) { pointing_ = std::move(handlers); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void endStroke();

    Pointing pointing_;
    // The button the stroke under way was begun with, or none.
    Qt::MouseButton stroking_ = Qt::NoButton;
    GridCell last_{};
};

}  // namespace tessellux::platform
