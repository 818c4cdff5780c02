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

// A filled rectangle with a one-pixel black border whose width changes at run time.
class FilledRect : public QWidget {
    Q_OBJECT

public:
    FilledRect(QWidget* parent, const char* name, QRect geometry, QColor fill);

    void setWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

}  // namespace tessellux::platform
