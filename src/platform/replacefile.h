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

// The one way the program puts bytes in a file (Save Data and Export Picture alike): puts
// contents in the place of the file at path, or makes a new file there. Only a regular file is
// replaced, after following symbolic links; anything else (a pipe, a device, a loop of links)
// is refused and left alone. Every write, the fsync and the close are checked: a complete,
// synced new file with the old one's owner, group, mode and extended attributes takes the old
// one's place by a rename. Where it may not have those, where other hard links share the old
// file, or where the folder takes no new files, the contents are written over the old file in
// place, once the space for them is reserved, so that a full disk, a quota or a file-size limit
// refuses before a byte of it changes.
std::optional<WriteFailure> replaceFileContents(const QString& path, QByteArrayView contents);

// The last sentence of a failure's message: what became of the file that was there.
inline QString outcomeForOldFile(const WriteFailure& failure)
{
    return failure.oldFileTouched ? QStringLiteral("The file there may now hold only part of it.")
                                  : QStringLiteral("Any file that was there is unchanged.");
}

}  // namespace tessellux::platform
