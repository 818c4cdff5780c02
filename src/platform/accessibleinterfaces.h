#pragma once

// The accessible interfaces of the platform's widgets, shared by the files that make them.

#include "canvas.h"
#include "modality.h"

#include <QAccessible>
#include <QAccessibleWidget>

class QWidget;

namespace tessellux::platform {

class CellCanvas;

// A control that a dialog keeps from taking input is not enabled to a reader, though it looks as
// it did: a reader that reaches it hears why nothing happens.
inline QAccessible::State withRefusal(QAccessible::State state, const QWidget* control)
{
    if (isRefusingInput(control)) state.disabled = true;
    return state;
}

// A canvas's description is built only when a reader asks for it.
class CanvasInterface : public QAccessibleWidget {
public:
    explicit CanvasInterface(Canvas* canvas, QAccessible::Role role = QAccessible::Canvas)
        : QAccessibleWidget(canvas, role)
    {
    }

    QAccessible::State state() const override
    {
        return withRefusal(QAccessibleWidget::state(), widget());
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description && static_cast<Canvas*>(widget())->isDescribed())
            return static_cast<Canvas*>(widget())->readDescription();
        return QAccessibleWidget::text(kind);
    }
};

// A grid canvas as a table of its dots, each dot a cell.
QAccessibleInterface* gridInterface(CellCanvas* canvas);

// The interface of the program's announcer, or none for any other widget.
QAccessibleInterface* announcementInterface(QWidget* widget);

}  // namespace tessellux::platform
