#pragma once

namespace tessellux {

// Binds the commands to the windows that start them: each new editor's buttons and the
// menus of the document windows. Called once at start-up, before the first window.
void wireProgram();

}  // namespace tessellux
