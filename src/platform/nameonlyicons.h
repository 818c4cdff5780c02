#pragma once

class QAbstractFileIconProvider;

namespace tessellux::platform {

// The icons and type names the file dialogs show, told from a file's name and kind alone.
// Qt's own provider reads every listed file's first bytes to find its type, on the program's
// only thread for the folders the name field completes: one file whose read never answers (a
// hung network mount, /proc/kmsg) would hold the program for good. Made on first use, on the
// program's thread; it lives as long as the program.
QAbstractFileIconProvider& nameOnlyIcons();

}  // namespace tessellux::platform
