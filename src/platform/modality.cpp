#include "modality.h"

#include "window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <vector>

namespace tessellux::platform {

namespace {

std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

class ModalGuard : public QObject {
public:
    void add(Window* window) { modals_.emplace_back(window); }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!isBlockable(event->type()) || !receiver->isWidgetType()) return false;
        Window* modal = visibleModal();
        if (!modal) return false;
        auto* target = qobject_cast<Window*>(static_cast<QWidget*>(receiver)->window());
        if (target && target->isProgramModal()) return false;
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            beep();
            modal->raise();
            modal->activateWindow();
        }
        return true;
    }

private:
    static bool isBlockable(QEvent::Type type)
    {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease: return true;
            default: return false;
        }
    }

    Window* visibleModal()
    {
        std::erase_if(modals_, [](const QPointer<Window>& w) { return w.isNull(); });
        for (const QPointer<Window>& window : modals_) {
            if (window->isVisible()) return window;
        }
        return nullptr;
    }

    std::vector<QPointer<Window>> modals_;
};

ModalGuard& guard()
{
    static ModalGuard* instance = [] {
        auto* created = new ModalGuard;
        created->setParent(qApp);
        qApp->installEventFilter(created);
        return created;
    }();
    return *instance;
}

}  // namespace

void registerProgramModal(Window* window) { guard().add(window); }

void beep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler) { beepHandler() = std::move(handler); }

}  // namespace tessellux::platform
