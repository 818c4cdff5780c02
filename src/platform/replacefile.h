#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tessellux::platform {

// Why a file was not written, and whether the file that was there may have changed.
struct WriteFailure {
    QString reason;
    bool oldFileTouched = false;
};

// Puts contents in the place of the file at path, or makes a new file there. Only a regular
// file is replaced, after following symbolic links; anything else is left alone. The old file
// keeps its owner, group and mode: a complete new file takes its place where the program may
// give it those, and where it may not, or where other hard links share the old file, the
// contents are written over the old file in place.
std::optional<WriteFailure> replaceFileContents(const QString& path, QByteArrayView contents);

}  // namespace tessellux::platform
