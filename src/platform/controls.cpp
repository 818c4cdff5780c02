#include "controls.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tessellux::platform {

QFont layoutFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFont(layoutFont());
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  QColor textColor)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(layoutFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    label->setPalette(palette);
    return label;
}

FilledRect::FilledRect(QWidget* parent, const char* name, QRect geometry, QColor fill)
    : QWidget(parent), fill_(fill)
{
    setObjectName(name);
    setGeometry(geometry);
}

void FilledRect::setWidth(int width)
{
    resize(width, height());
    repaint();
}

void FilledRect::paintEvent(QPaintEvent*)
{
    if (width() <= 0) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), fill_);
}

}  // namespace tessellux::platform
