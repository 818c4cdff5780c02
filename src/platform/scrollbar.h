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

    // An arrow key held with Shift, as the step it points: (1, 0) for Right, (0, -1) for Up.
    // Without this handler Shift makes no difference to the arrows.
    void onShiftedArrow(std::function<void(int dx, int dy)> handler)
    {
        shiftedArrowHandler_ = std::move(handler);
    }

    // How assistive technology meets the bar. A slider is announced as a slider; in steps, the
    // reader counts the bar's line steps from 1 instead of its raw value. The value text is
    // what a reader hears after every move made while the bar has the focus, also when the
    // number stays the same.
    struct Presentation {
        bool asSlider = false;
        bool inSteps = false;
        std::function<QString()> valueText;
    };
    void presentToReaders(Presentation presentation) { presentation_ = std::move(presentation); }
    const Presentation& presentation() const { return presentation_; }
    QString valueText() const
    {
        return presentation_.valueText ? presentation_.valueText() : QString();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void valueDidChange();

    bool runShiftedArrow(const QKeyEvent& event);
    void announceValueText();

    std::function<void()> handler_;
    std::function<void(int dx, int dy)> shiftedArrowHandler_;
    bool inHandler_ = false;
    bool announcementPending_ = false;
    Presentation presentation_;
};

}  // namespace tessellux::platform
