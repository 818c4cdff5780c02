#pragma once

#include "app/programwiring.h"
#include "editorsupport.h"

namespace tessellux::test {

// A fresh editor as the program builds it, its buttons and menus bound to the commands.
inline launch2* freshProgramEditor()
{
    wireProgram();
    return freshEditor();
}

}  // namespace tessellux::test
