#include "modality.h"

#include "accessibility.h"
#include "placement.h"
#include "services.h"
#include "window.h"
#include "x11modal.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace tessellux::platform {

namespace {

bool isPopup(const QWidget* window)
{
    return window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip;
}

bool onWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

// The standard dialogs running now, and those of them hidden to be shown anew.
std::vector<QDialog*> runningDialogs;
std::vector<QPointer<QDialog>> hiddenToShowAgain;

QWidget* widgetOf(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window) return widget;
    return nullptr;
}

// A window shown anew takes the keyboard under every compositor. A running standard dialog is
// hidden, which ends its loop, and run again from where it was.
void showAgain(QWindow& modal)
{
    QWidget* widget = widgetOf(&modal);
    if (!widget) return;
    if (auto* dialog = qobject_cast<QDialog*>(widget);
        dialog && std::ranges::find(runningDialogs, dialog) != runningDialogs.end()) {
        hiddenToShowAgain.emplace_back(dialog);
        dialog->hide();
        return;
    }
    widget->hide();
    widget->show();
}

// The dialog is put back in front and given the keyboard.
void bringBack(QWindow* modal)
{
    modal->raise();
    modal->requestActivate();
    if (!onWayland()) return;
    // A compositor may only mark the dialog as asking for attention instead (sway does, unless
    // told otherwise); then it is shown anew, while the program still has the keyboard.
    QTimer::singleShot(std::chrono::milliseconds(300), modal, [modal = QPointer<QWindow>(modal)] {
        // Not isActive(): Qt counts a transient window active along with its parent.
        const QWindow* focus = QGuiApplication::focusWindow();
        if (modal && modal->isVisible() && focus && focus != modal) showAgain(*modal);
    });
}

// Qt's modality would drop input to the other windows before any event filter sees it, in
// silence, and let a Wayland compositor's close request through as the program's own. So
// every modal window, the program's and Qt's own (a file dialog, its confirmations), is made
// an ordinary window to Qt just as it is shown, and this filter refuses instead.
class ModalGuard : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && !receiver->isWidgetType()) {
            auto* window = qobject_cast<QWindow*>(receiver);
            if (!window) return false;
            // Sent before Qt looks at the modality.
            if (type == QEvent::Show && window->isModal()) {
                takeOver(*window);
                inputRefusalChanged();
            } else if (type == QEvent::Hide && isModal(window)) {
                inputRefusalChanged();
            }
            return false;
        }
        if (!isBlockable(type) && !(type == QEvent::WindowActivate && receiver->isWidgetType()))
            return false;
        QWindow* modal = visibleModal();
        if (!modal) return false;
        QWidget* widget = receivingWidget(receiver, type);
        if (!widget) return false;
        if (QWidget* owner = owningWindow(widget); !owner || owner->windowHandle() == modal)
            return false;
        if (type == QEvent::WindowActivate) {
            // Raised and activated by a click, a task bar or a compositor's command, the
            // window gives the front back to its dialog once Qt is done activating it.
            if (widget->isWindow() && !isPopup(widget)) {
                QTimer::singleShot(0, modal, [modal = QPointer<QWindow>(modal)] {
                    if (modal && modal->isVisible()) bringBack(modal);
                });
            }
            return false;
        }
        if (type == QEvent::Close) {
            // A pop-up's own closing is no request.
            if (isPopup(widget)) return false;
            event->ignore();
        }
        // Claimed as the control's own key, which is then refused as a key press: no shortcut
        // of the window, its menus' included, fires.
        if (type == QEvent::ShortcutOverride) event->accept();
        if (opensSomething(event)) {
            beep();
            bringBack(modal);
        }
        return true;
    }

    // The latest shown that is still up: a dialog opened from a dialog takes the input from it.
    QWindow* visibleModal()
    {
        std::erase_if(modals_, [](const QPointer<QWindow>& w) { return w.isNull(); });
        for (auto at = modals_.rbegin(); at != modals_.rend(); ++at)
            if ((*at)->isVisible()) return *at;
        return nullptr;
    }

    // Whether the widget's window takes no input now, a dialog being up.
    bool blocks(const QWidget* widget)
    {
        QWindow* modal = visibleModal();
        if (!modal) return false;
        const QWidget* owner = owningWindow(const_cast<QWidget*>(widget));
        return owner && owner->windowHandle() != modal;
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

    bool isModal(const QWindow* window) const
    {
        return std::ranges::any_of(modals_,
                                   [window](const QPointer<QWindow>& w) { return w == window; });
    }

    void takeOver(QWindow& window)
    {
        window.setModality(Qt::NonModal);
        markModalForWindowManager(window);
        std::erase_if(modals_,
                      [&](const QPointer<QWindow>& w) { return w.isNull() || w == &window; });
        modals_.emplace_back(&window);
    }

    // A pop-up (a menu, a tooltip) belongs to the window whose control opened it. One without
    // a parent (a completer's list) serves the control it stands for; nullptr if none is known,
    // and such a one is let be.
    static QWidget* owningWindow(QWidget* widget)
    {
        QWidget* window = widget->window();
        while (isPopup(window)) {
            QWidget* opener = window->parentWidget();
            if (!opener) opener = window->focusProxy();
            if (!opener) return nullptr;
            window = opener->window();
        }
        return window;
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
    // or help, or close a window.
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

    std::vector<QPointer<QWindow>> modals_;
};

ModalGuard& installGuard()
{
    static ModalGuard* instance = [] {
        auto* created = new ModalGuard;
        created->setParent(qApp);
        qApp->installEventFilter(created);
        return created;
    }();
    return *instance;
}

std::vector<QPointer<QObject>>& deletedOnceNoDialogRuns()
{
    static std::vector<QPointer<QObject>> objects;
    return objects;
}

// A standard dialog takes its size only as it is shown (a message box in its own show event);
// it is centred once its window is shown, before the window system maps it.
class CentredAtShow : public QObject {
public:
    CentredAtShow(QWidget& dialog, QWidget& over) : dialog_(dialog), over_(&over)
    {
        dialog.windowHandle()->installEventFilter(this);
    }
    ~CentredAtShow() override
    {
        if (QWindow* handle = dialog_.windowHandle()) handle->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_.windowHandle() && event->type() == QEvent::Show && over_)
            centreOver(dialog_, *over_);
        return false;
    }

private:
    QWidget& dialog_;
    QPointer<QWidget> over_;
};

}  // namespace

void registerProgramModal(Window* window)
{
    installGuard();
    window->setWindowModality(Qt::ApplicationModal);
}

int runDialog(QDialog& dialog, QWidget* opener)
{
    installGuard();
    std::optional<CentredAtShow> centred;
    if (QWidget* over = opener ? opener->window() : nullptr) {
        dialog.winId();  // creates its window, to name the opener to the window system
        if (QWindow* handle = dialog.windowHandle()) {
            handle->setTransientParent(over->windowHandle());
            centred.emplace(dialog, *over);
        }
    }
    runningDialogs.push_back(&dialog);
    int result = 0;
    for (;;) {
        result = dialog.exec();
        const auto again = std::ranges::find_if(
            hiddenToShowAgain, [&](const QPointer<QDialog>& hidden) { return hidden == &dialog; });
        if (again == hiddenToShowAgain.end()) break;
        hiddenToShowAgain.erase(again);
    }
    std::erase(runningDialogs, &dialog);
    if (runningDialogs.empty()) {
        for (const QPointer<QObject>& object : std::exchange(deletedOnceNoDialogRuns(), {}))
            if (object) object->deleteLater();
    }
    return result;
}

bool dialogRunning() { return !runningDialogs.empty(); }

QWidget* frontDialog()
{
    QWindow* modal = installGuard().visibleModal();
    if (!modal) return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == modal) return widget;
    return nullptr;
}

void deleteOnceNoDialogRuns(QObject* object)
{
    // Deleted later by a dialog's own event loop, the window would go from under it.
    if (dialogRunning())
        deletedOnceNoDialogRuns().emplace_back(object);
    else
        object->deleteLater();
}

bool isRefusingInput(const QWidget* widget) { return installGuard().blocks(widget); }

void beep()
{
    if (const std::function<void()>& beep = services().beep) beep();
}

}  // namespace tessellux::platform
