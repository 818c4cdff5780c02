#pragma once

#include <functional>

class QWidget;

namespace tessellux::platform {

class Window;

// While a program-modal window is visible, clicks on the program's other windows are
// swallowed and the system beeps. Qt's own modality drops them silently instead.
void registerProgramModal(Window* window);

void beep();

// Tests observe the beep here; an empty function restores the system beep.
void setBeepHandler(std::function<void()> handler);

}  // namespace tessellux::platform
