#pragma once

namespace tessellux::platform {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the terminal, a closed terminal) end the
// program as Quit does, from the event loop. A signal that arrives while a command runs, a
// Save say, is acted on once the command is done and control is back in the loop. Call once,
// after the application object exists.
void quitOnTerminationSignals();

}  // namespace tessellux::platform
