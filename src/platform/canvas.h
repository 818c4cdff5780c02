#pragma once

#include "model/sketchstate.h"
#include "platform/accessibility.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace tessellux::platform {

// A drawing surface that handlers paint on immediately, one filled rectangle at a time. The
// picture lives in an image of the canvas's size; the screen is refreshed from it.
//
// Two kinds of repaint are kept apart. The paint handler rebuilds the whole picture: it runs
// from the event loop after the first show and after a command invalidated the canvas, never
// inside the command that asked for it. Uncovering the window only copies the image to the
// screen and runs no handler.
class Canvas : public QWidget {
    Q_OBJECT

public:
    Canvas(QWidget* parent, const char* name, QRect geometry);
    ~Canvas() override;

    void onPaint(std::function<void()> handler) { paintHandler_ = std::move(handler); }

    void setDrawColor(Rgb color) { color_ = color | 0xff000000u; }

    void fillRect(int x, int y, int width, int height)
    {
        // Written straight into the pixels: a general painter costs more than a dot's 25.
        const int left = x < 0 ? 0 : x;
        const int top = y < 0 ? 0 : y;
        const int right = x + width > width_ ? width_ : x + width;
        const int bottom = y + height > height_ ? height_ : y + height;
        if (left >= right || top >= bottom) return;
        // Locals: a pixel store could otherwise alias the members and force their reloads.
        const std::uint32_t color = color_;
        const std::ptrdiff_t stride = stride_;
        const int columns = right - left;
        std::uint32_t* row = pixels_ + std::ptrdiff_t(top) * stride + left;
        if (columns == dotSize)
            fillRows<dotSize>(row, bottom - top, stride, color);
        else
            fillRows(row, bottom - top, stride, color, columns);
        if (!dirty_) markDirty();
    }

    // What a reader hears beyond the canvas's name, built only when one asks.
    void describeWith(std::function<QString()> describe) { describe_ = std::move(describe); }
    bool isDescribed() const { return bool(describe_); }
    QString readDescription();

    // Tells a listening reader when the description changed; nearly free when none listens.
    void descriptionMayHaveChanged()
    {
        if (assistiveTechnologyListening() && describe_) announceDescription();
    }

    void requestHandlerRepaint();
    bool isHandlerRepaintPending() const { return repaintPosted_; }

    // A copy: the canvas writes into its own pixels, which must never be shared.
    QImage image() const { return image_.copy(); }
    Rgb pixel(int x, int y) const { return image_.pixel(x, y) & 0xffffffu; }

    // Copies every canvas image that changed since its last refresh to the screen.
    static void refreshDirtyCanvases();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Nearly every fill is one whole dot; a fixed width lets the stores unroll.
    template <int columns>
    static void fillRows(std::uint32_t* row, int rows, std::ptrdiff_t stride, std::uint32_t color)
    {
        for (int line = 0; line < rows; ++line, row += stride)
            for (int column = 0; column < columns; ++column) row[column] = color;
    }
    static void fillRows(std::uint32_t* row, int rows, std::ptrdiff_t stride, std::uint32_t color,
                         int columns)
    {
        for (int line = 0; line < rows; ++line, row += stride) std::fill_n(row, columns, color);
    }

    void markDirty();
    void announceDescription();

    QImage image_;
    std::uint32_t* pixels_;
    std::ptrdiff_t stride_;
    int width_;
    int height_;
    std::function<void()> paintHandler_;
    std::function<QString()> describe_;
    // What the reader last read or was told, so that only a real change is announced.
    QString lastDescription_;
    std::uint32_t color_ = 0xff000000u;
    bool repaintPosted_ = false;
    bool shownBefore_ = false;
    bool dirty_ = false;
};

}  // namespace tessellux::platform
