#pragma once

#include "model/sketchstate.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tessellux::test {

// Runs everything the event loop has queued: posted handler repaints, screen refreshes and
// the deferred deletion of closed windows.
inline void drainEvents()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The program's windows of this kind that are alive, visible or not.
template <class Kind>
int windowsOf()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += dynamic_cast<Kind*>(widget) != nullptr;
    return count;
}

// Each test starts from a fresh drawing and no open windows.
inline void freshProgram()
{
    platform::Window::destroyAll();
    drainEvents();
    createSketchState();
}

inline QStyleOptionSlider styleOption(const QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

inline QRect subControlRect(const QScrollBar& bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = styleOption(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

inline void clickPart(QScrollBar& bar, QStyle::SubControl part)
{
    QTest::mouseClick(&bar, Qt::LeftButton, {}, subControlRect(bar, part).center());
}

inline void sendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(&widget, &event);
}

// Presses the thumb, moves it pixel by pixel until the bar's position satisfies wanted(), and
// calls during() at each step before the release. Returns the position at the release.
template <class Wanted, class During>
int dragThumb(QScrollBar& bar, Wanted wanted, During during)
{
    const QPoint start = subControlRect(bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint step = bar.orientation() == Qt::Horizontal ? QPoint(1, 0) : QPoint(0, 1);
    sendMouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
    QPoint at = start;
    const int length = bar.orientation() == Qt::Horizontal ? bar.width() : bar.height();
    for (int n = 0; n < length && !wanted(bar.sliderPosition()); ++n) {
        at += step;
        sendMouse(bar, QEvent::MouseMove, at, Qt::LeftButton);
        during();
    }
    const int position = bar.sliderPosition();
    sendMouse(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
    return position;
}

template <class W>
W* child(QWidget* window, const char* name)
{
    return window->findChild<W*>(QString::fromUtf8(name));
}

// A control of a window found by the name the layout gives it; a missing one ends the test
// program with its name, since every step after would work on nothing.
template <class W>
W* control(const platform::Window& window, const char* name)
{
    W* found = window.content()->findChild<W*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()),
               W::staticMetaObject.className(), name);
    return found;
}

}  // namespace tessellux::test

namespace tessellux::test {

// True when every pixel of the 5 by 5 cell at (x, y) has the colour.
inline bool cellIs(const platform::Canvas& canvas, int x, int y, Rgb color)
{
    for (int dy = 0; dy < dotSize; ++dy)
        for (int dx = 0; dx < dotSize; ++dx)
            if (canvas.pixel(x + dx, y + dy) != color) return false;
    return true;
}

inline void setDot(int i, int red, int green, int blue)
{
    sketch().redPlane[i] = red;
    sketch().greenPlane[i] = green;
    sketch().bluePlane[i] = blue;
}

// What a repainted editing canvas shows: every dot from the planes, the marker at home.
inline Rgb repaintedCell(int c, int r)
{
    return c == 0 && r == 0 ? penMarkerColor : dotColor(rowStride * r + c);
}

// Lists the cells of a 200 by 200 canvas whose colour is not the expected one.
template <class Expected>
QStringList wrongCells(const platform::Canvas& canvas, Expected expected)
{
    QStringList wrong;
    for (int r = 0; r < gridSide; ++r)
        for (int c = 0; c < gridSide; ++c)
            if (!cellIs(canvas, c * dotSize, r * dotSize, expected(c, r)))
                wrong << QString("(%1,%2)=%3").arg(c).arg(r).arg(canvas.pixel(5 * c, 5 * r), 6, 16);
    return wrong;
}

}  // namespace tessellux::test

namespace tessellux::test {

// Runs the program's event loop until something quits it; returns the exit status.
inline int exitStatusAfter(const std::function<void()>& action)
{
    QTimer act;
    act.setSingleShot(true);
    QObject::connect(&act, &QTimer::timeout, action);
    act.start(0);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    giveUp.start(5000);
    return QCoreApplication::exec();
}

}  // namespace tessellux::test

namespace tessellux::test {

// Answers the file dialogs as a test says and records what they were asked and which
// failure messages were shown, each as "title: text".
class ScriptedDialogs : public platform::FileDialogs {
public:
    std::optional<QString> answer;
    QString proposed;
    std::optional<platform::SaveDialog> lastSave;
    std::optional<platform::OpenDialog> lastOpen;
    QStringList shownFailures;

    std::optional<QString> saveLocation(QWidget*, const platform::SaveDialog& dialog) override
    {
        lastSave = dialog;
        proposed = dialog.proposedName;
        return answer;
    }
    std::optional<QString> openLocation(QWidget*, const platform::OpenDialog& dialog) override
    {
        lastOpen = dialog;
        return answer;
    }
    void showFailure(QWidget*, const QString& title, const QString& text) override
    {
        shownFailures << title + ": " + text;
    }
};

}  // namespace tessellux::test
