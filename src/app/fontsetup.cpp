#include "fontsetup.h"

#include <fontconfig/fontconfig.h>

namespace tessellux {

FontSetUp::FontSetUp() : worker_([] { FcInit(); }) {}

FontSetUp::~FontSetUp() { finish(); }

void FontSetUp::finish()
{
    if (worker_.joinable()) worker_.join();
}

}  // namespace tessellux
