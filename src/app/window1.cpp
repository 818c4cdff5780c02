/*
 * Builds a window that starts hidden and hands over to the shared editor: opening it shows the
 * editor, and Draw! closes it before showing that same editor.
 */
#include "window1.h"

#include "app/programmenus.h"
#include "editor/launch2.h"
#include "platform/controls.h"

#include <QPushButton>

namespace tessellux {

Window1::Window1()
    : SharedWindow({.title = "Select Database!",
                    .contentSize = {470, 340},
                    .visibleOnCreation = false,
                    .background = QColor(33, 57, 165)})
{
    setObjectName("Window1");
    // wireStartWindow dereferences this menu bar, so the constructor has to install it.
    installMenuBar(programMenus());
    quit = platform::makeButton(content(), "quit", {13, 310, 70, 20}, "Quit!");
    draw = platform::makeButton(content(), "draw", {100, 310, 70, 20}, "Draw!");

    connect(quit, &QPushButton::clicked, this, &platform::quit);
    connect(draw, &QPushButton::clicked, this, [this] {
        closeWindow();
        launch2::shared().show();
    });
}

void Window1::opening() { launch2::shared().show(); }

}  // namespace tessellux
