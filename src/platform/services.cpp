/*
 * Keeps one pointer to the services in force, which callers read through services() at each use. A
 * ServicesInstallation sets that pointer and remembers the one before it, so nested installations
 * form a stack that must unwind in reverse. Each change of the pointer also redirects the model's
 * random source.
 */
#include "services.h"

#include "bell.h"

#include "files.h"
#include "picturedialogs.h"
#include "printing.h"

#include "model/randomsource.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QUrl>

#include <cassert>

namespace tessellux::platform {

namespace {

// Not owned; null means the standard services are in force.
const Services* installed = nullptr;

void useRandomOf(const Services& services)
{
    // The model gets the address of the function inside services, so that object must outlive its
    // installation.
    useScriptedRandom(services.random ? &services.random : nullptr);
}

}  // namespace

Services standardServices()
{
    Services standard;
    standard.fileDialogs = &standardFileDialogs();
    standard.pictureDialogs = &standardPictureDialogs();
    standard.printDialogs = &standardPrintDialogs();
    standard.beep = [] {
        // Qt rings no bell on Wayland; the desktop's sound theme does.
        if (QGuiApplication::platformName().startsWith("wayland"))
            ringDesktopBell();
        else
            QApplication::beep();
    };
    standard.openWebAddress = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    standard.copyImageToClipboard = [](const QImage& image) {
        QGuiApplication::clipboard()->setImage(image);
    };
    return standard;
}

const Services& services()
{
    if (installed) return *installed;
    static const Services standard = standardServices();
    return standard;
}

ServicesInstallation::ServicesInstallation(const Services& services)
    : services_(services), previous_(installed)
{
    installed = &services_;
    useRandomOf(services_);
}

ServicesInstallation::~ServicesInstallation()
{
    // Out of order, the services put back would be ones already gone.
    assert(installed == &services_);
    installed = previous_;
    useRandomOf(platform::services());
}

void ServicesInstallation::refresh()
{
    // An installation covered by a newer one changes nothing here; its random source is taken up
    // when the newer one ends.
    if (installed == &services_) useRandomOf(services_);
}

}  // namespace tessellux::platform
