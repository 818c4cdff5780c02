#include "modality.h"

#include "accessibility.h"
#include "services.h"
#include "window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace tessellux::platform {

namespace {

class ModalGuard : public QObject {
public:
    void add(Window* window) { modals_.emplace_back(window); }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            if (isModal(receiver)) inputRefusalChanged();
            return false;
        }
        if (!isBlockable(event->type())) return false;
        Window* modal = visibleModal();
        if (!modal) return false;
        QWidget* widget = receivingWidget(receiver, event->type());
        if (!widget) return false;
        Window* target = owningWindow(widget);
        if (target && target->isProgramModal()) return false;
        // A window manager's close request is refused like a click; ignored, the window stays.
        // The program's own closing (a tooltip's, say) is no request.
        if (event->type() == QEvent::Close) {
            if (!event->spontaneous()) return false;
            event->ignore();
        }
        // Claimed as the control's own key, which is then refused as a key press: no shortcut
        // of the window, its menus' included, fires.
        if (event->type() == QEvent::ShortcutOverride) event->accept();
        if (opensSomething(event)) {
            beep();
            modal->raise();
            modal->activateWindow();
        }
        return true;
    }

    // Whether the widget's window takes no input now, another window's dialog being up.
    bool blocks(const QWidget* widget)
    {
        if (!visibleModal()) return false;
        Window* target = owningWindow(const_cast<QWidget*>(widget));
        return !(target && target->isProgramModal());
    }

private:
    // Input from the window system reaches the window before the control under it, and Qt
    // gives that control the focus on the way: refused there, a click leaves the focus alone.
    // Close requests are told apart from the program's own closing only at the control.
    static QWidget* receivingWidget(QObject* receiver, QEvent::Type type)
    {
        if (receiver->isWidgetType()) return static_cast<QWidget*>(receiver);
        if (type == QEvent::Close) return nullptr;
        auto* window = qobject_cast<QWindow*>(receiver);
        if (!window || !window->handle()) return nullptr;
        return QWidget::find(window->winId());
    }

    // A pop-up (a menu, a tooltip) belongs to the window whose control opened it.
    static Window* owningWindow(QWidget* widget)
    {
        QWidget* window = widget->window();
        while (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) {
            QWidget* opener = window->parentWidget();
            if (!opener) return nullptr;
            window = opener->window();
        }
        return qobject_cast<Window*>(window);
    }

    // One beep per refused attempt: a right click is a press, then a context-menu request.
    static bool opensSomething(const QEvent* event)
    {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
            case QEvent::Close: return true;
            case QEvent::ContextMenu:
                return static_cast<const QContextMenuEvent*>(event)->reason() !=
                       QContextMenuEvent::Mouse;
            case QEvent::KeyPress: return isAttemptedKey(*static_cast<const QKeyEvent*>(event));
            default: return false;
        }
    }

    // A key pressed to do something, heard once: not a key held down repeating, nor a
    // modifier on its own, such as the Alt of the Alt+Tab that brought the window forward.
    static bool isAttemptedKey(const QKeyEvent& event)
    {
        if (event.isAutoRepeat()) return false;
        switch (event.key()) {
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_AltGr:
            case Qt::Key_Meta:
            case Qt::Key_Super_L:
            case Qt::Key_Super_R:
            case Qt::Key_Hyper_L:
            case Qt::Key_Hyper_R:
            case Qt::Key_CapsLock:
            case Qt::Key_NumLock:
            case Qt::Key_unknown: return false;
            default: return true;
        }
    }

    // Every kind of input, its shortcuts, and every request that would open a menu, a tooltip
    // or help.
    static bool isBlockable(QEvent::Type type)
    {
        switch (type) {
            case QEvent::ContextMenu:
            case QEvent::ToolTip:
            case QEvent::WhatsThis:
            case QEvent::QueryWhatsThis:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Close: return true;
            default: return false;
        }
    }

    Window* visibleModal()
    {
        std::erase_if(modals_, [](const QPointer<QObject>& w) { return w.isNull(); });
        // Cast as asked: a window part way through its destruction is a Window no more.
        for (const QPointer<QObject>& object : modals_) {
            auto* window = qobject_cast<Window*>(object.data());
            if (window && window->isVisible()) return window;
        }
        return nullptr;
    }

    // Asked of the object itself: a window being destroyed hides, and is no Window by then.
    static bool isModal(QObject* object)
    {
        auto* window = qobject_cast<Window*>(object);
        return window && window->isProgramModal();
    }

    std::vector<QPointer<QObject>> modals_;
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

bool isRefusingInput(const QWidget* widget) { return guard().blocks(widget); }

void beep()
{
    if (const std::function<void()>& beep = services().beep) beep();
}

}  // namespace tessellux::platform
