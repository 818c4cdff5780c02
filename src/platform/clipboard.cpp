/*
 * Passes the image to the services' copy function, if one is set.
 */
#include "clipboard.h"

#include "services.h"

namespace tessellux::platform {

void copyImageToClipboard(const QImage& image)
{
    if (const auto& copy = services().copyImageToClipboard) copy(image);
}

}  // namespace tessellux::platform
