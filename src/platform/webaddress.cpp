/*
 * Parses the trimmed text strictly and passes it to the installed services' opener only when
 * scheme and host both qualify.
 */
#include "webaddress.h"

#include "services.h"

#include <QUrl>

namespace tessellux::platform {

bool openWebAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare host name parses as a path, without scheme or host, and is refused.
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return false;
    if (const auto& open = services().openWebAddress) open(url);
    return true;
}

}  // namespace tessellux::platform
