#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tessellux::platform {

// The system font at the layouts' text size of 12 pixels.
QFont layoutFont();

QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const QString& caption);

QLabel* makeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  QColor textColor);

// The lines of a top-aligned, word-wrapped label that its parent shows (more than half of the
// line inside the parent), joined into one line: what a reader should hear of a label that
// hangs out of its window.
QString shownText(const QLabel& label);

// A filled rectangle with a one-pixel black border whose width changes at run time. The widget
// keeps the size of the widest rectangle and paints the current one: resizing a widget on
// every slider step would cost more than all the rest of the step.
class FilledRect : public QWidget {
    Q_OBJECT

public:
    FilledRect(QWidget* parent, const char* name, QRect rectangle, int widest, QColor fill);

    void setWidth(int width);
    int barWidth() const { return width_; }
    QRect rectangle() const { return {x(), y(), width_, height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    int width_;
    bool updatePending_ = false;
};

}  // namespace tessellux::platform
