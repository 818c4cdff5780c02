#pragma once

class QImage;
class QWidget;

namespace tessellux {

// The sizes a picture can be exported at, and the one proposed: each a whole multiple of the
// 400-pixel square, so every dot scales to a crisp square. A wallpaper of the screen's size is
// offered too.
inline constexpr int pictureSizes[] = {400, 800, 1600, 3200};
inline constexpr int proposedPictureSize = 800;

// Asks where and how large, then writes the square as a PNG the way Save writes a drawing
// (platform/replacefile.h), and a failure is reported. Cancelling does nothing.
void exportPicture(QWidget& parent, const QImage& square);

// The square at the proposed size on the clipboard.
void copyPicture(const QImage& square);

}  // namespace tessellux
