#include "app/fontsetup.h"
#include "app/processorpinning.h"
#include "app/programicon.h"
#include "app/programwiring.h"
#include "app/window1.h"
#include "model/sketchstate.h"
#include "platform/display.h"
#include "platform/icons.h"
#include "platform/services.h"
#include "platform/signals.h"
#include "platform/window.h"

#include <QApplication>

#include <malloc.h>

#include <clocale>

int main(int argc, char* argv[])
{
    using namespace tessellux;
    // First of all: a desktop may end the program while it is still starting.
    platform::catchTerminationSignals();
    // Large buffers freed go back to the system. glibc otherwise raises its threshold for that
    // to the largest buffer freed so far, and its heap keeps the next ones: each picture size
    // exported (10 MB of image at 1600 pixels) grew the program for good.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // As QApplication will set it: the start-up thread reads Xlib's tables for this locale.
    std::setlocale(LC_ALL, "");
    // Before the font thread starts, which then leaves the main thread's processor to it.
    ProcessorPinning pinning;
    FontSetUp fonts(pinning);
    QApplication application(argc, argv);
    if (!platform::displayHasEnoughColour()) return 1;
    fonts.applicationBuilt();
    pinning.releaseAfterFirstFrame();
    platform::Window::waitForFontsWith([&fonts] { fonts.finish(); });
    platform::quitOnTerminationSignals();
    // Everything the program asks of the world outside it, for the whole run.
    const platform::Services services = platform::standardServices();
    const platform::ServicesInstallation servicesInstalled(services);
    QApplication::setApplicationName("Tessellux");
    QApplication::setDesktopFileName("com.example.Tessellux");
    platform::deferExtensionButtonIcons();
    // Every window takes the application's icon.
    QApplication::setWindowIcon(platform::iconFromPixels(programIcon));
    // The program ends only through Quit, whatever windows come and go.
    QApplication::setQuitOnLastWindowClosed(false);
    createSketchState();
    wireProgram();
    Window1::shared();
    fonts.finish();
    const int status = QApplication::exec();
    platform::Window::destroyAll();
    releaseSketchState();
    return status;
}
