#pragma once

namespace tessellux::platform {

// Plays the desktop sound theme's "bell" event, as GNOME's own programs do where the window
// system has no bell of its own (Wayland). The sound library is loaded on the first ring, not
// at start-up; without it or without a sound server (PulseAudio's or PipeWire's) the ring is
// silent, and it never holds the program up: it is played beside the program's own work.
void ringDesktopBell();

}  // namespace tessellux::platform
