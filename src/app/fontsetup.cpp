#include "fontsetup.h"

#include <QFontDatabase>
#include <QStringList>

#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

namespace tessellux {

FontSetUp::FontSetUp()
    : worker_([application = application_.get_future()]() mutable {
          // Xlib reads its tables for the locale when Qt's connection first names a window,
          // inside the application's constructor; read here first, they are ready for it.
          XSupportsLocale();
          FcInit();
          // Qt guards its font list with a lock, so the first window waits for it if need be.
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
