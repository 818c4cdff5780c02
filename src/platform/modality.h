#pragma once

class QWidget;

namespace tessellux::platform {

class Window;

// While a program-modal window is visible, clicks on the program's other windows are
// swallowed and the system beeps. Qt's own modality drops them silently instead.
void registerProgramModal(Window* window);

// The beep of the program's services.
void beep();

}  // namespace tessellux::platform
