#include "webaddress.h"

#include <QDesktopServices>

namespace tessellux::platform {

namespace {

std::function<void(const QUrl&)>& opener()
{
    static std::function<void(const QUrl&)> function;
    return function;
}

}  // namespace

bool openWebAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return false;
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void setWebAddressOpener(std::function<void(const QUrl&)> function)
{
    opener() = std::move(function);
}

}  // namespace tessellux::platform
