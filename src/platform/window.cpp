#include "window.h"

#include "menus.h"
#include "modality.h"

#include <QApplication>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace tessellux::platform {

namespace {

Qt::WindowFlags flagsFor(Window::Kind kind)
{
    const Qt::WindowFlags base = kind == Window::Kind::Document ? Qt::Window : Qt::Dialog;
    return base | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

}  // namespace

Window::Window(const Frame& frame)
    : QWidget(nullptr, flagsFor(frame.kind)),
      content_(new QWidget(this)),
      kind_(frame.kind),
      visibleOnCreation_(frame.visibleOnCreation)
{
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
    static_cast<QVBoxLayout*>(layout())->setMenuBar(menuBar_->widget());
}

void Window::open()
{
    opening();
    if (visibleOnCreation_) show();
}

void Window::closeWindow()
{
    forgetShared();
    hide();
    deleteLater();
}

void Window::destroyAll()
{
    // Collected first: deleting a window also deletes its menus, which are top-level widgets.
    std::vector<QPointer<Window>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget)) windows.emplace_back(window);
    }
    for (const QPointer<Window>& window : windows) delete window.data();
}

void quit() { QCoreApplication::exit(0); }

}  // namespace tessellux::platform
