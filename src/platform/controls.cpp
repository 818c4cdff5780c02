/*
 * Builds buttons and labels at given places in one shared font, each owned by its parent widget.
 * For a label that may hang out of its parent, shownText lays the text out again and keeps the
 * lines that show. FilledRect holds its current width apart from the widget's own: setWidth stores
 * it and schedules a paint, and paintEvent draws it.
 */
#include "controls.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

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
    // In a dialog, Return would otherwise press an auto-default button.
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

QString shownText(const QLabel& label)
{
    const QRect box = label.contentsRect();
    const int parentHeight = label.parentWidget()->height();
    QStringList shown;
    qreal top = box.top();
    for (const QString& paragraph : label.text().split('\n')) {
        QTextLayout layout(paragraph, label.font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            const qreal middle = label.y() + top + line.height() / 2;
            if (middle >= 0 && middle < parentHeight)
                shown << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            top += line.height();
        }
        layout.endLayout();
    }
    return shown.join(' ');
}

FilledRect::FilledRect(QWidget* parent, const char* name, QRect rectangle, int widest, QColor fill)
    : QWidget(parent), fill_(fill), width_(rectangle.width())
{
    setObjectName(name);
    setGeometry(rectangle.x(), rectangle.y(), widest, rectangle.height());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FilledRect::setWidth(int width)
{
    if (width == width_) return;
    width_ = width;
    // A drag changes the width many times a frame; one scheduled repaint shows the last.
    if (!updatePending_) {
        updatePending_ = true;
        update();
    }
}

void FilledRect::paintEvent(QPaintEvent*)
{
    // Cleared even when nothing is drawn, or later width changes would schedule no repaint.
    updatePending_ = false;
    if (width_ <= 0) return;
    const QRect bar(0, 0, width_, height());
    QPainter painter(this);
    painter.fillRect(bar, Qt::black);
    // Leaves the black showing as the border: a bar 10 wide gets 8 pixels of colour.
    painter.fillRect(bar.adjusted(1, 1, -1, -1), fill_);
}

}  // namespace tessellux::platform
