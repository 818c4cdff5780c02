#include "pictureexport.h"

#include "platform/files.h"
#include "platform/picturedialogs.h"
#include "viewer/patternpicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace tessellux {

namespace {

const QString title = QStringLiteral("Export Picture");

// The reason the picture could not be written, or none once it is in place. Unlike a drawing,
// a picture is never written over the old file in place, so a failure always leaves it whole.
std::optional<QString> writePng(const QImage& picture, const QString& path)
{
    // Encoded first, so that every failure to write is the file's, with the system's reason.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture))
        return QString("The picture could not be encoded.");

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A write cut short (a full disk, a size limit) counts what it wrote; only the next one
    // tells why it could write no more.
    qsizetype written = 0;
    while (written < png.size()) {
        const qint64 n = file.write(png.constData() + written, png.size() - written);
        if (n <= 0) break;
        written += qsizetype(n);
    }
    if (written < png.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace

void exportPicture(QWidget& parent, const QImage& square)
{
    const platform::SaveDialog dialog{.title = title,
                                      .filter = "PNG image (*.png)",
                                      .folder = platform::dialogFolder(),
                                      .proposedName = "Pattern.png"};
    const std::optional<QString> path = platform::fileDialogs().saveLocation(&parent, dialog);
    if (!path) return;
    platform::rememberDialogFolder(*path);
    const std::optional<int> side = platform::pictureDialogs().pictureSize(
        &parent, "Picture Size", "Size of the exported picture:",
        std::vector<int>(std::begin(pictureSizes), std::end(pictureSizes)), proposedPictureSize);
    if (!side) return;
    if (const std::optional<QString> reason = writePng(scaledPicture(square, *side), *path))
        platform::fileDialogs().showFailure(
            &parent, title,
            QString("The picture was not exported to \"%1\".\n\n%2\n\nAny file that was there "
                    "is unchanged.")
                .arg(*path, *reason));
}

void copyPicture(const QImage& square)
{
    platform::copyImageToClipboard(scaledPicture(square, proposedPictureSize));
}

}  // namespace tessellux
