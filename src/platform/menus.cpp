/*
 * Turns the menu description into a menu bar and keeps its items enabled according to what the
 * window can handle. Building makes all the actions at once but leaves the pop-ups empty until
 * each first opens. Handlers given before that wait in a list, which the end of build connects.
 * The enabled states are worked out anew after building, at each opening of a menu and after each
 * new handler.
 */
#include "menus.h"

#include "window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tessellux::platform {

MenuBar::MenuBar(Window* window, std::vector<Menu> menus)
    : QObject(window), window_(window), menus_(std::move(menus))
{
}

void MenuBar::build()
{
    if (bar_) return;
    bar_ = new QMenuBar(window_);
    bar_->setObjectName("menubar");
    for (const Menu& menu : menus_) {
        QMenu* qmenu = bar_->addMenu(QString::fromUtf8(menu.title));
        // The title without its mnemonic mark: "&File" gives "File".
        qmenu->setObjectName(QString::fromUtf8(menu.title).remove(u'&'));
        std::vector<QAction*>& entries = entries_[qmenu];
        for (const MenuItem& item : menu.items) {
            if (QStringView(u"-") == QString::fromUtf8(item.text)) {
                entries.push_back(nullptr);
                continue;
            }
            // The window holds the items, so that their shortcuts work before the menu is
            // first opened, which fills it.
            auto* action = new QAction(QString::fromUtf8(item.text), window_);
            action->setObjectName(QString::fromUtf8(item.name));
            action->setShortcut(item.shortcut);
            window_->addAction(action);
            entries.push_back(action);
            items_[action->objectName()] = action;
            if (item.alwaysEnabled) alwaysEnabled_.push_back(action);
            if (item.programHandler)
                connect(action, &QAction::triggered, this, item.programHandler);
        }
        connect(qmenu, &QMenu::aboutToShow, this, [this, qmenu] {
            fill(qmenu);
            updateEnabling();
        });
    }
    // With bar_ set, onChosen connects these at once instead of adding to the list being walked.
    for (auto& [name, handler] : waitingHandlers_) onChosen(name, std::move(handler));
    waitingHandlers_.clear();
    // Shortcuts follow the enabled state, so it must be right before any menu has shown.
    updateEnabling();
}

void MenuBar::fill(QMenu* menu)
{
    const auto unfilled = entries_.find(menu);
    if (unfilled == entries_.end()) return;
    for (QAction* action : unfilled->second) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    // Later openings then find nothing to fill; otherwise the separators would be added again each
    // time.
    entries_.erase(unfilled);
}

QAction* MenuBar::item(const char* name) const
{
    const auto found = items_.find(QString::fromUtf8(name));
    return found == items_.end() ? nullptr : found->second;
}

void MenuBar::enable(const char* name)
{
    // Lasts only until the next updateEnabling, which first disables every item, so the window
    // calls it anew from enableMenuItems.
    if (QAction* action = item(name)) action->setEnabled(true);
}

void MenuBar::onChosen(const char* name, std::function<void()> handler)
{
    if (!bar_) {
        // Only the pointer to the name is stored, so the text must live until build has run, as a
        // string literal does.
        waitingHandlers_.emplace_back(name, std::move(handler));
        return;
    }
    QAction* action = item(name);
    if (!action) return;
    connect(action, &QAction::triggered, this, std::move(handler));
    handled_.push_back(action);
    updateEnabling();
}

void MenuBar::updateEnabling()
{
    // The window comes last, so that nothing here overrides what it enables.
    for (auto& [name, action] : items_) action->setEnabled(false);
    for (QAction* action : alwaysEnabled_) action->setEnabled(true);
    for (QAction* action : handled_) action->setEnabled(true);
    window_->enableMenuItems(*this);
}

}  // namespace tessellux::platform
