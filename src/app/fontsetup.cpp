#include "fontsetup.h"

#include "app/processorpinning.h"

#include <QFontDatabase>
#include <QStringList>

#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string_view>

namespace tessellux {

namespace {

std::string_view variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt's choice of platform, as far as the environment tells before the application exists.
bool onX11()
{
    const std::string_view platform = variable("QT_QPA_PLATFORM");
    if (!platform.empty()) return platform.starts_with("xcb");
    return variable("XDG_SESSION_TYPE") != "wayland" && !variable("DISPLAY").empty();
}

}  // namespace

FontSetUp::FontSetUp(const ProcessorPinning& pinning)
    : worker_([&pinning, application = application_.get_future(), x11 = onX11()]() mutable {
          pinning.takeTheOtherProcessors();
          // Xlib reads its tables for the locale when Qt's X connection first names a window,
          // inside the application's constructor; read here first, they are ready for it.
          if (x11) XSupportsLocale();
          FcInit();
          if (application.get()) QFontDatabase::families();
      })
{
}

FontSetUp::~FontSetUp() { finish(); }

void FontSetUp::applicationBuilt() { tell(true); }

void FontSetUp::finish()
{
    // Without an application the worker must leave Qt alone.
    tell(false);
    if (worker_.joinable()) worker_.join();
}

void FontSetUp::tell(bool applicationExists)
{
    if (told_) return;
    told_ = true;
    application_.set_value(applicationExists);
}

}  // namespace tessellux
