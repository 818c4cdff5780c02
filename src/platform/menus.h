#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace tessellux::platform {

class Window;

struct MenuItem {
    const char* name;  // empty for a separator
    const char* text;  // "-" makes a separator
    QKeySequence shortcut = {};
    bool alwaysEnabled = false;
    void (*programHandler)() = nullptr;  // run wherever the item is chosen, like Quit
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// The program's one menu description, built into the menu bar of each document window.
// Before a menu shows, every item is disabled, the always-enabled ones come back, and then
// the items the window handles: those it has a handler for, and any it enables itself.
// The bar and the items are built when the window is first shown, so a window that is never
// shown never pays for them; until then widget() and item() are null and chosen-handlers wait.
// A menu's pop-up gets its items when it is first opened; their shortcuts work before that.
class MenuBar : public QObject {
    Q_OBJECT

public:
    MenuBar(Window* window, std::vector<Menu> menus);

    QMenuBar* widget() const { return bar_; }
    QAction* item(const char* name) const;
    void enable(const char* name);
    void onChosen(const char* name, std::function<void()> handler);
    void updateEnabling();

    bool isBuilt() const { return bar_ != nullptr; }
    void build();

private:
    void fill(QMenu* menu);

    Window* window_;
    std::vector<Menu> menus_;
    std::vector<std::pair<const char*, std::function<void()>>> waitingHandlers_;
    QMenuBar* bar_ = nullptr;
    std::map<QString, QAction*> items_;
    // The items, or null for a separator, of each menu not yet opened.
    std::map<QMenu*, std::vector<QAction*>> entries_;
    std::vector<QAction*> alwaysEnabled_;
    std::vector<QAction*> handled_;
};

}  // namespace tessellux::platform
