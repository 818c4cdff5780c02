#pragma once

#include "editor/launch2.h"
#include "testsupport.h"

namespace tessellux::test {

// A fresh program with its editor shown and both canvases painted; nullptr if the editor
// never reached the screen.
inline launch2* freshEditor()
{
    freshProgram();
    launch2* editor = &launch2::shared();
    if (!QTest::qWaitForWindowExposed(editor)) return nullptr;
    drainEvents();
    return editor;
}

}  // namespace tessellux::test
