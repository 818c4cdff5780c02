#include "programmenus.h"

#include "platform/window.h"

namespace tessellux {

const std::vector<platform::Menu>& programMenus()
{
    using platform::Menu;
    using platform::MenuItem;
    // Undo and Select All are never enabled: the program has neither. Cut, Copy and Paste
    // belong to text fields, and no window with these menus has one. The titles' "&" marks
    // the letter that opens the menu with Alt.
    static const std::vector<Menu> menus = {
        {"&File",
         {
             MenuItem{"FileSaveData", "Save Data…", QKeySequence(Qt::CTRL | Qt::Key_S)},
             MenuItem{"FileLoadData", "Load Data…", QKeySequence(Qt::CTRL | Qt::Key_O)},
             MenuItem{"FileExportPicture", "Export Picture…", QKeySequence(Qt::CTRL | Qt::Key_E)},
             MenuItem{"FilePrint", "Print…", QKeySequence(Qt::CTRL | Qt::Key_P)},
             MenuItem{"", "-"},
             MenuItem{"FileQuit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true,
                      &platform::quit},
         }},
        {"&Edit",
         {
             MenuItem{"EditUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
             MenuItem{"", "-"},
             MenuItem{"EditCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
             MenuItem{"EditCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
             MenuItem{"EditPaste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
             MenuItem{"EditSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
             // Apart from the text fields' items, which stay together.
             MenuItem{"", "-"},
             MenuItem{"EditCopyPicture", "Copy Picture",
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
             MenuItem{"AppleAboutTessellux", "About Tessellux!"},
         }},
    };
    return menus;
}

}  // namespace tessellux
