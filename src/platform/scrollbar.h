#pragma once

#include <QScrollBar>

#include <functional>

namespace tessellux::platform {

// A scroll bar whose value-changed handler follows the program's rules: it runs only when the
// value really changes; a value set from code runs it at once, nested, before the setter
// returns; a value set while the bar's own handler runs is taken silently.
class ScrollBar : public QScrollBar {
    Q_OBJECT

public:
    enum class Reports { OnRelease, Continuously };

    struct Settings {
        int minimum;
        int maximum;
        int lineStep;
        int pageStep;
        Reports reports;
    };

    ScrollBar(QWidget* parent, const char* name, Qt::Orientation orientation, QRect geometry,
              const Settings& settings);

    void onValueChanged(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void valueDidChange();

    std::function<void()> handler_;
    bool inHandler_ = false;
};

}  // namespace tessellux::platform
