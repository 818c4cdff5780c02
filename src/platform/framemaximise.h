#pragma once

#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace tessellux::platform {

// Qt's own window frame on Wayland (a compositor without server-side frames, such as weston)
// has a maximise button that asks the compositor directly, past the window's fixed size. The
// compositor's answer must be drawn at the size it names; at the fixed size a strict compositor
// ends the program for it. So for such a request the size limit gives way until the compositor
// has let go again, and the window undoes the state once it has been shown, as on any desktop.
class FrameMaximise : public QObject {
public:
    // freshRequest runs for each request from the frame: the person asked, not the compositor.
    FrameMaximise(QWidget& window, std::function<void()> freshRequest);

    // Between a request from the frame and the compositor's return to the normal state.
    bool sizeLimitLifted() const { return fixedMaximum_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void maximised();

    QWidget& window_;
    QWindow& handle_;
    std::function<void()> freshRequest_;
    std::optional<QSize> fixedMaximum_;
};

}  // namespace tessellux::platform
