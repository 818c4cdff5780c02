#include "programmenus.h"

#include "platform/window.h"

namespace tessellux {

const std::vector<platform::Menu>& programMenus()
{
    using platform::Menu;
    using platform::MenuItem;
    // Undo and Select All are never enabled: the program has neither. Cut, Copy and Paste
    // belong to text fields, and no window with these menus has one.
    static const std::vector<Menu> menus = {
        {"File",
         {
             MenuItem{"FileQuit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true,
                      &platform::quit},
         }},
        {"Edit",
         {
             MenuItem{"EditUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
             MenuItem{"", "-"},
             MenuItem{"EditCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
             MenuItem{"EditCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
             MenuItem{"EditPaste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
             MenuItem{"EditSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
             MenuItem{"AppleAboutTessellux", "About Tessellux!"},
         }},
    };
    return menus;
}

}  // namespace tessellux
