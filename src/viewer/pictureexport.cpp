/*
 * Exports the viewer's square as a PNG file or copies it to the clipboard. exportPicture asks for
 * the place first and the size second, and builds the picture only when both are answered, so a
 * cancelled question writes no file.
 */
#include "pictureexport.h"

#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/picturedialogs.h"
#include "platform/replacefile.h"
#include "viewer/patternpicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <optional>
#include <vector>

namespace tessellux {

namespace {

const QString title = QStringLiteral("Export Picture");

// The picture encoded first, so that every failure to write is the file's, with the system's
// reason; then written as Save writes a drawing.
std::optional<platform::WriteFailure> writePng(const QImage& picture, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture))
        return platform::WriteFailure{"The picture could not be encoded."};
    // An empty result means success; the caller reports anything else.
    return platform::replaceFileContents(path, png);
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
    // Done before the size is asked, so the folder is remembered even if that second question is
    // cancelled.
    platform::rememberDialogFolder(*path);
    std::vector<platform::PictureSize> sizes;
    for (int side : pictureSizes) sizes.push_back({side, side});
    // The screen's size joins the four squares as the last choice in the list.
    sizes.push_back(platform::screenSize(parent));
    const std::optional<platform::PictureSize> size = platform::pictureDialogs().pictureSize(
        &parent, "Picture Size", "Size of the exported picture:", sizes,
        {proposedPictureSize, proposedPictureSize});
    if (!size) return;
    // A scaled picture is square, so its width alone gives the side; a tiled one uses both
    // measures.
    const QImage picture = size->tiled ? tiledPicture(square, size->width, size->height)
                                       : scaledPicture(square, size->width);
    if (const std::optional<platform::WriteFailure> failure = writePng(picture, *path))
        platform::fileDialogs().showFailure(
            &parent, title,
            QString("The picture was not exported to \"%1\".\n\n%2\n\n%3")
                .arg(*path, failure->reason, platform::outcomeForOldFile(*failure)));
}

void copyPicture(const QImage& square)
{
    // At 800 pixels the 400-pixel square doubles, so each 5-pixel dot becomes 10 by 10.
    platform::copyImageToClipboard(scaledPicture(square, proposedPictureSize));
}

}  // namespace tessellux
