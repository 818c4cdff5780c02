#include "pictureprint.h"

#include "model/sketchstate.h"
#include "platform/files.h"
#include "platform/printing.h"
#include "viewer/patternpicture.h"

#include <QImage>

namespace tessellux {

namespace {

// The square with one pixel a dot, when every dot lies whole on the 5-pixel grid, as View and
// Rotate draw them. PDF readers smooth an image that is scaled up less than about four times
// (pdftoppm and most screens do), never one scaled up more: with one pixel a dot, every dot
// stays a crisp square at any size on any page.
QImage onePixelADot(const QImage& square)
{
    const QImage pixels = square.convertToFormat(QImage::Format_RGB32);
    const int dots = pixels.width() / dotSize;
    QImage reduced(dots, pixels.height() / dotSize, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb dot = reduced.pixel(x / dotSize, y / dotSize);
            if (x % dotSize == 0 && y % dotSize == 0)
                reduced.setPixel(x / dotSize, y / dotSize, row[x]);
            else if (row[x] != dot)
                return pixels;
        }
    }
    return reduced;
}

}  // namespace

void printPicture(QWidget& parent, const QImage& square)
{
    const platform::PrintOutcome outcome =
        platform::printImage(parent, onePixelADot(square), "Pattern");
    if (!outcome.failure.isEmpty())
        platform::fileDialogs().showFailure(
            &parent, "Print", QString("The picture was not printed.\n\n%1").arg(outcome.failure));
}

}  // namespace tessellux
