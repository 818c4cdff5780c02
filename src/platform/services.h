#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QImage;
class QUrl;

namespace tessellux::platform {

class FileDialogs;
class PictureDialogs;
class PrintDialogs;

// What the program asks of the world outside it, in one object: the dialogs (files, a
// picture's size, printing), the beep, the browser, the clipboard, the random source, the
// pace of watched loops, how long a silent pipe is waited on and the folder of the program. main
// installs the real ones once; a test answers for the world through tests/support's
// ServicesOverride, which puts them back however its scope is left.
//
// The random source is split: the model, which knows no Qt and nothing of this layer, keeps
// the generator and draws inline, thousands of times an autoweave. So `random` here is only
// the override, and installing services points the model at it (or at nothing when it is
// empty); the model's fast path stays a single pointer test.
struct Services {
    FileDialogs* fileDialogs = nullptr;
    PictureDialogs* pictureDialogs = nullptr;
    PrintDialogs* printDialogs = nullptr;
    std::function<void()> beep;
    std::function<void(const QUrl&)> openWebAddress;
    std::function<void(const QImage&)> copyImageToClipboard;
    // Empty: the model's clock-seeded generator.
    std::function<double()> random;
    // Empty: the folder that holds the program.
    QString programFolder;
    // A pipe or a device silent this long is taken to be unreadable.
    std::chrono::milliseconds silenceLimit{10'000};
    // Off, a loop meant to be watched runs as fast as an unpaced one.
    bool pacing = true;
};

// Qt's dialogs, the system's beep, the desktop's browser and clipboard.
Services standardServices();

// The installed services; the standard ones until something installs others.
const Services& services();

// Installs services, not copied, for as long as it lives, then puts back the ones it
// replaced. main holds one for the whole run; ServicesOverride holds one per scope. They nest
// and end in the reverse order.
class ServicesInstallation {
public:
    explicit ServicesInstallation(const Services& services);
    ~ServicesInstallation();
    ServicesInstallation(const ServicesInstallation&) = delete;
    ServicesInstallation& operator=(const ServicesInstallation&) = delete;

    // Takes up a change of the installed object's random source.
    void refresh();

private:
    const Services& services_;
    const Services* previous_;
};

}  // namespace tessellux::platform
