#pragma once

#include "canvas.h"
#include "model/cellline.h"

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace tessellux::platform {

// A canvas the user points at, cell by cell, with the left button or the right: it reports a
// press on a cell of the grid and which button made it, each new cell the held pointer drags
// over, and the release. Moving the pen and painting are for whoever listens. It offers no
// context menu, so a right press is only ever a press.
//
// Reached with Tab, it is a grid to the keyboard and to assistive technology: the arrow keys
// report steps, and the current cell is the grid's focused cell, which readers follow.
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

    // An arrow key while the canvas has the focus, as the step it points, and whether Shift
    // was held.
    void onStepping(std::function<void(int columns, int rows, bool shifted)> handler)
    {
        stepping_ = std::move(handler);
    }

    // The cell the keyboard stands on. When it changes while the canvas has the focus, a
    // listening reader is told once the handler that moved it has returned.
    void setCurrentCell(GridCell cell);
    GridCell currentCell() const { return current_; }

    // What a reader hears of a cell, built only when one asks.
    void nameCellsWith(std::function<QString(GridCell)> name) { nameCell_ = std::move(name); }
    QString cellName(GridCell cell) const { return nameCell_ ? nameCell_(cell) : QString(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void endStroke();
    void reportFocusedCell();

    Pointing pointing_;
    // The button the stroke under way was begun with, or none.
    Qt::MouseButton stroking_ = Qt::NoButton;
    std::function<void(int, int, bool)> stepping_;
    std::function<QString(GridCell)> nameCell_;
    GridCell current_{};
    bool cellReportPending_ = false;
    GridCell last_{};
};

}  // namespace tessellux::platform
