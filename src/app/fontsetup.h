#pragma once

#include <thread>

namespace tessellux {

// Fontconfig reads its configuration and caches in the background while the application
// connects to the display, instead of in front of the first window's menu bar.
class FontSetUp {
public:
    FontSetUp();
    ~FontSetUp();
    FontSetUp(const FontSetUp&) = delete;
    FontSetUp& operator=(const FontSetUp&) = delete;

    // Before the first window is built.
    void finish();

private:
    std::thread worker_;
};

}  // namespace tessellux
