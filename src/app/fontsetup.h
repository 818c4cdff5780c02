#pragma once

#include <future>
#include <thread>

namespace tessellux {

class ProcessorPinning;

// The font set-up runs in the background instead of in front of the first window's menu bar:
// Xlib reads its locale tables and fontconfig its configuration and caches while the application
// connects to the display, and Qt fills its font list while the program wires itself up. It
// runs off the main thread's processor where the process has others.
class FontSetUp {
public:
    explicit FontSetUp(const ProcessorPinning& pinning);
    ~FontSetUp();
    FontSetUp(const FontSetUp&) = delete;
    FontSetUp& operator=(const FontSetUp&) = delete;

    // Once the application object exists: Qt's font list needs its platform.
    void applicationBuilt();

    // Before anything on the main thread needs a font, else fontconfig would load its whole
    // configuration there too; the first window may be built meanwhile.
    void finish();

private:
    void tell(bool applicationExists);

    std::promise<bool> application_;
    bool told_ = false;
    std::thread worker_;
};

}  // namespace tessellux
