#include "pictureexport.h"

#include "platform/picturedialogs.h"
#include "viewer/patternpicture.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace tessellux {

namespace {

const QString title = QStringLiteral("Export Picture");

// The reason the picture could not be written, or none once it is in place.
std::optional<QString> writePng(const QImage& picture, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    QImageWriter writer(&file, "png");
    if (!writer.write(picture)) {
        // The device's own reason (no room, say) says more than the writer's.
        const QString reason =
            file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace

void exportPicture(QWidget& parent, const QImage& square)
{
    platform::PictureDialogs& dialogs = platform::pictureDialogs();
    const std::optional<QString> path =
        dialogs.pictureLocation(&parent, title, "PNG image (*.png)", "Pattern.png");
    if (!path) return;
    const std::optional<int> side = dialogs.pictureSize(
        &parent, "Picture Size", "Size of the exported picture:",
        std::vector<int>(std::begin(pictureSizes), std::end(pictureSizes)), proposedPictureSize);
    if (!side) return;
    if (const std::optional<QString> reason = writePng(scaledPicture(square, *side), *path))
        dialogs.reportFailure(&parent, title,
                              QString("The picture was not exported to \"%1\".\n\n%2\n\nAny file "
                                      "that was there is unchanged.")
                                  .arg(*path, *reason));
}

void copyPicture(const QImage& square)
{
    platform::copyImageToClipboard(scaledPicture(square, proposedPictureSize));
}

}  // namespace tessellux
