#pragma once

#include <QColor>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tessellux::platform {

class FrameMaximise;
class MenuBar;
struct Menu;

// A fixed-size top-level window without close or maximise box; document windows can be
// minimised. Controls live on content(), which has exactly the designed size; a menu bar, where
// there is one, sits above. Modal dialogs are transient for the window that opened them.
class Window : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Document, ModalDialog };

    struct Frame {
        QString title;
        QSize contentSize;
        Kind kind = Kind::Document;
        bool visibleOnCreation = true;
        std::optional<QColor> background;
    };

    explicit Window(const Frame& frame);

    QWidget* content() const { return content_; }
    MenuBar* menuBar() const { return menuBar_; }
    bool isProgramModal() const { return kind_ == Kind::ModalDialog; }

    // Safe from inside one of the window's own handlers: the window is forgotten as the shared
    // instance at once and deleted once control is back in the event loop.
    void closeWindow();

    // Runs the opening step, then shows the window if its class is visible on creation.
    void open();

    // What a close request from the window manager (Alt+F4, a task bar, a Wayland frame) does:
    // the window's own way out. Without one the request is ignored; either way the window is
    // never just hidden.
    void onCloseRequest(std::function<void()> wayOut) { wayOut_ = std::move(wayOut); }

    // Every open window of the program, shared or not, is deleted without running anything.
    static void destroyAll();

    void setVisible(bool visible) override;

    // The front window's part of menu enabling, beyond the items it has handlers for.
    virtual void enableMenuItems(MenuBar&) {}

    // What the first window to be laid out waits for: text is first measured there, and fonts
    // being loaded on another thread meanwhile would be loaded a second time beside it.
    static void waitForFontsWith(std::function<void()> waitUntilLoaded);

    // Call once the window is fully built. The bar's widgets are built at the first show, which
    // asks the window to enable its items.
    void installMenuBar(const std::vector<Menu>& menus);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    virtual void opening() {}
    virtual void forgetShared() {}

private:
    static void waitForFonts();
    bool transientParentIsMinimised() const;
    void buildMenuBarOnFirstShow();

    QWidget* content_;
    MenuBar* menuBar_ = nullptr;
    Kind kind_;
    // The document window a dialog opened over, which is active again once it closes.
    QPointer<Window> opener_;
    bool visibleOnCreation_;
    std::function<void()> wayOut_;
    QDeadlineTimer refusedRecently_;
    FrameMaximise* frameMaximise_ = nullptr;
};

// One shared instance per window class, built with its controls and opened on first
// reference and forgotten when it closes.
template <class W>
class SharedWindow : public Window {
public:
    using Window::Window;
    ~SharedWindow() override { forgetShared(); }

    // What the program adds to every new window of the class before it opens: the commands
    // of its buttons and its menus, which live in layers above the window's own.
    static void onCreation(std::function<void(W&)> wire) { wire_ = std::move(wire); }

    static W& shared()
    {
        if (!instance_) {
            instance_ = new W;
            if (wire_) wire_(*instance_);
            instance_->open();
        }
        return *instance_;
    }

    static W* existing() { return instance_; }

protected:
    void forgetShared() override
    {
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline W* instance_ = nullptr;
    static inline std::function<void(W&)> wire_;
};

// Ends the program at once; nothing is asked and nothing is saved.
void quit();

}  // namespace tessellux::platform
