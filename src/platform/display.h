#pragma once

namespace tessellux::platform {

// Qt has no paint engine for a screen of fewer than 16 colour bits, and its file dialogs crash
// there. On such a display this says why on standard error and returns false.
bool displayHasEnoughColour();

}  // namespace tessellux::platform
