#include "window.h"

#include "accessibility.h"
#include "framemaximise.h"
#include "menus.h"
#include "modality.h"
#include "placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace tessellux::platform {

namespace {

Qt::WindowFlags flagsFor(Window::Kind kind)
{
    // No close or zoom box: the window manager is asked for neither. The close requests it
    // still sends (Alt+F4, a task bar) run the way out.
    const Qt::WindowFlags frame = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (kind == Window::Kind::Document) return Qt::Window | frame | Qt::WindowMinimizeButtonHint;
    return Qt::Dialog | frame;
}

std::function<void()>& fontLoader()
{
    static std::function<void()> waitUntilLoaded;
    return waitUntilLoaded;
}

bool onWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

// The document window a dialog opens over: the one in front, else the one that is showing.
Window* openerOfDialog()
{
    auto* active = qobject_cast<Window*>(QApplication::activeWindow());
    if (active && !active->isProgramModal()) return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && !window->isProgramModal() && window->isVisible()) return window;
    }
    return nullptr;
}

}  // namespace

Window::Window(const Frame& frame)
    : QWidget(nullptr, flagsFor(frame.kind)),
      content_(new QWidget(this)),
      kind_(frame.kind),
      visibleOnCreation_(frame.visibleOnCreation)
{
    installAccessibility();
    setWindowTitle(frame.title);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content_->setObjectName("content");
    content_->setFixedSize(frame.contentSize);
    layout->addWidget(content_);

    if (frame.background) {
        QPalette palette = content_->palette();
        palette.setColor(QPalette::Window, *frame.background);
        content_->setPalette(palette);
        content_->setAutoFillBackground(true);
    }

    if (isProgramModal()) {
        registerProgramModal(this);
        // Dialogs carry no menu bar, yet Ctrl+Q quits from every window.
        auto* quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
        connect(quitKey, &QShortcut::activated, this, &quit);
    }
}

void Window::installMenuBar(const std::vector<Menu>& menus)
{
    menuBar_ = new MenuBar(this, menus);
    if (isVisible()) buildMenuBarOnFirstShow();
}

void Window::waitForFontsWith(std::function<void()> waitUntilLoaded)
{
    fontLoader() = std::move(waitUntilLoaded);
}

void Window::waitForFonts()
{
    if (!fontLoader()) return;
    const std::function<void()> waitUntilLoaded = std::move(fontLoader());
    fontLoader() = nullptr;
    waitUntilLoaded();
}

void Window::setVisible(bool visible)
{
    if (visible) {
        buildMenuBarOnFirstShow();
        waitForFonts();
        if (onWayland() && !frameMaximise_) {
            create();
            frameMaximise_ = new FrameMaximise(*this, [this] { refusedRecently_ = {}; });
        }
    }
    QWidget::setVisible(visible);
}

void Window::buildMenuBarOnFirstShow()
{
    // Before the window is laid out and mapped, so that its size holds the bar and the bar's
    // shortcuts work from the first show.
    if (!menuBar_ || menuBar_->isBuilt()) return;
    menuBar_->build();
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_->widget());
}

void Window::open()
{
    opening();
    if (!visibleOnCreation_) return;
    // The placement below needs the window's size, bar included.
    buildMenuBarOnFirstShow();
    waitForFonts();
    layout()->activate();
    if (isProgramModal()) {
        if (Window* opener = openerOfDialog()) {
            opener_ = opener;
            centreOver(*this, *opener);
            create();
            windowHandle()->setTransientParent(opener->windowHandle());
        }
    } else {
        takeRememberedPlace(*this);
    }
    show();
}

void Window::closeWindow()
{
    forgetShared();
    if (!isProgramModal() && isVisible()) rememberPlace(*this);
    hide();
    deleteOnceNoDialogRuns(this);
    // Not left to the window manager, which may activate no window at all: the opener comes
    // back in front, its focus where it was, so that Tab and the keys go on working.
    if (opener_ && opener_->isVisible()) {
        opener_->raise();
        opener_->activateWindow();
    }
}

void Window::closeEvent(QCloseEvent* event)
{
    // Ignored: the way out closes the window itself when it means to.
    event->ignore();
    if (wayOut_) wayOut_();
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // Designed at one size: a maximise or fullscreen request leaves the window as it was.
    Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
    // A dialog goes down only with the window it belongs to.
    if (isProgramModal() && !transientParentIsMinimised()) refused |= Qt::WindowMinimized;
    if (!(windowState() & refused)) return;
    // A window system that insists at once (a kiosk shell) has its way: Wayland keeps the
    // size within the window's own limits, and refusing again would never end.
    if (!refusedRecently_.hasExpired()) return;
    refusedRecently_.setRemainingTime(std::chrono::milliseconds(500));
    if (!frameMaximise_ || !frameMaximise_->sizeLimitLifted()) {
        setWindowState(windowState() & ~refused);
        return;
    }
    // The compositor takes the state back only once the window has shown it at its size,
    // which Qt does as soon as the events in hand are through.
    QMetaObject::invokeMethod(
        this, [this, refused] { setWindowState(windowState() & ~refused); }, Qt::QueuedConnection);
}

bool Window::transientParentIsMinimised() const
{
    const QWindow* parent = windowHandle() ? windowHandle()->transientParent() : nullptr;
    return parent && parent->windowStates().testFlag(Qt::WindowMinimized);
}

void Window::destroyAll()
{
    // Collected first: deleting a window also deletes its menus, which are top-level widgets.
    std::vector<QPointer<Window>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) windows.emplace_back(window);
    }
    for (const QPointer<Window>& window : windows) delete window.data();
    forgetRememberedPlace();
}

void quit() { QCoreApplication::exit(0); }

}  // namespace tessellux::platform
