#pragma once

class QImage;

namespace tessellux::platform {

// Puts the image on the clipboard of the program's services, for pasting into any other
// program.
void copyImageToClipboard(const QImage& image);

}  // namespace tessellux::platform
