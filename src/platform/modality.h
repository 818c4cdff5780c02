#pragma once

class QWidget;

namespace tessellux::platform {

class Window;

// While a program-modal window is visible, clicks on the program's other windows are
// swallowed and the system beeps. Qt's own modality drops them silently instead.
void registerProgramModal(Window* window);

// Whether a program-modal window now refuses the input of the widget's window. Its controls
// then tell assistive technology that they are not enabled, while they look as they did.
bool isRefusingInput(const QWidget* widget);

// The beep of the program's services.
void beep();

}  // namespace tessellux::platform
