#pragma once

namespace tessellux::platform {

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the terminal, a closed terminal) end the
// program as Quit does, from the event loop. A signal that arrives while a command runs is
// acted on only once control is back in an event loop, never in the middle of writing a file:
// a dialog the command has open then closes as if cancelled, and the command runs to its end
// before the program does. Call once, after the application object exists.
void quitOnTerminationSignals();

// The first half of it, for the very start of the program, before anything that takes time:
// a signal from then on is kept and acted on once the event loop runs, instead of ending the
// program at once with the signal's status.
void catchTerminationSignals();

// Whether a termination signal has come that the event loop has not yet acted on: long work
// then hurries to its end.
bool terminationSignalPending();

}  // namespace tessellux::platform
