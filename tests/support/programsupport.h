#pragma once

#include "app/programwiring.h"
#include "app/window1.h"
#include "editorsupport.h"

#include <QPushButton>

namespace tessellux::test {

// A fresh editor as the program builds it, its buttons and menus bound to the commands.
inline launch2* freshProgramEditor()
{
    wireProgram();
    return freshEditor();
}

// The start-up window's controls, found by their names as the editor's are.
struct Window1Controls {
    explicit Window1Controls(const Window1& window)
        : quit(control<QPushButton>(window, "quit")), draw(control<QPushButton>(window, "draw"))
    {
    }

    QPushButton *quit, *draw;
};

inline Window1Controls ui(const Window1& window) { return Window1Controls(window); }

}  // namespace tessellux::test
