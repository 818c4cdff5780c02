#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tessellux::test {

// Works a widget with the mouse as a script says, steps separated by ";": "press 12,3" and
// "release 12,3" for the left button, "move 17,3" with it held, "right 12,3" for a press of
// the right button, "rightmove 17,3" with it held and "rightrelease 17,3". Points may have
// fractions. The events go through the application, so its
// event filters see them as they see real input.
inline void runPointerScript(QWidget& widget, const QString& script)
{
    for (const QString& step : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList words = step.trimmed().split(' ');
        const QStringList xy = words.value(1).split(',');
        const QPointF at(xy.value(0).toDouble(), xy.value(1).toDouble());
        const QString what = words.value(0);
        QEvent::Type type = QEvent::MouseMove;
        Qt::MouseButton button = Qt::NoButton;
        Qt::MouseButtons held = Qt::LeftButton;
        if (what == "press") {
            type = QEvent::MouseButtonPress;
            button = Qt::LeftButton;
        } else if (what == "release") {
            type = QEvent::MouseButtonRelease;
            button = Qt::LeftButton;
            held = Qt::NoButton;
        } else if (what == "right") {
            type = QEvent::MouseButtonPress;
            button = Qt::RightButton;
            held = Qt::RightButton;
        } else if (what == "rightmove") {
            held = Qt::RightButton;
        } else if (what == "rightrelease") {
            type = QEvent::MouseButtonRelease;
            button = Qt::RightButton;
            held = Qt::NoButton;
        }
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, {});
        QApplication::sendEvent(&widget, &event);
    }
}

}  // namespace tessellux::test
