#pragma once

#include "model/sketchstate.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace tessellux::platform {

// A drawing surface that handlers paint on immediately, one filled rectangle at a time. The
// picture lives in an image of the canvas's size; the screen is refreshed from it.
//
// Two kinds of repaint are kept apart. The paint handler rebuilds the whole picture: it runs
// from the event loop after the first show and after the canvas was moved out of sight and
// back, never inside the command that asked for it. Uncovering the window only copies the
// image to the screen and runs no handler.
class Canvas : public QWidget {
    Q_OBJECT

public:
    Canvas(QWidget* parent, const char* name, QRect geometry);
    ~Canvas() override;

    void onPaint(std::function<void()> handler) { paintHandler_ = std::move(handler); }

    void setDrawColor(Rgb color) { color_ = color | 0xff000000u; }
    void fillRect(int x, int y, int width, int height);

    // Moving the canvas so that part of it comes back into sight asks for its paint handler.
    void setTop(int top);

    void requestHandlerRepaint();
    bool isHandlerRepaintPending() const { return repaintPosted_; }

    const QImage& image() const { return image_; }
    Rgb pixel(int x, int y) const { return image_.pixel(x, y) & 0xffffffu; }

    // Copies every canvas image that changed since its last refresh to the screen.
    static void refreshDirtyCanvases();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect visibleArea() const;
    void markDirty();

    QImage image_;
    std::function<void()> paintHandler_;
    std::uint32_t color_ = 0xff000000u;
    bool repaintPosted_ = false;
    bool shownBefore_ = false;
    bool dirty_ = false;
};

}  // namespace tessellux::platform
