#pragma once

#include "canvas.h"
#include "model/cellline.h"

#include <functional>

class QMouseEvent;

namespace tessellux::platform {

// A canvas the user points at, cell by cell, with the left button: it reports a press on a
// cell of the grid, each new cell the held pointer drags over, and the release. Moving the
// pen and painting are for whoever listens.
class CellCanvas : public Canvas {
    Q_OBJECT

public:
    struct Pointing {
        std::function<void(GridCell)> pressed;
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
    Pointing pointing_;
    bool stroking_ = false;
    GridCell last_{};
};

}  // namespace tessellux::platform
