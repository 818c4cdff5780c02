#include "app/fontsetup.h"
#include "app/programicon.h"
#include "app/programwiring.h"
#include "app/window1.h"
#include "model/sketchstate.h"
#include "platform/display.h"
#include "platform/icons.h"
#include "platform/signals.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    using namespace tessellux;
    // First of all: a desktop may end the program while it is still starting.
    platform::catchTerminationSignals();
    // As QApplication will set it: the start-up thread reads Xlib's tables for this locale.
    std::setlocale(LC_ALL, "");
    FontSetUp fonts;
    QApplication application(argc, argv);
    if (!platform::displayHasEnoughColour()) return 1;
    fonts.applicationBuilt();
    platform::quitOnTerminationSignals();
    QApplication::setApplicationName("Tessellux");
    QApplication::setDesktopFileName("com.example.Tessellux");
    platform::deferExtensionButtonIcons();
    // Every window takes the application's icon.
    QApplication::setWindowIcon(platform::iconFromPixels(programIcon));
    // The program ends only through Quit, whatever windows come and go.
    QApplication::setQuitOnLastWindowClosed(false);
    createSketchState();
    wireProgram();
    // The first window's menu bar waits for the font list where it needs it before the
    // background thread is done.
    Window1::shared();
    fonts.finish();
    const int status = QApplication::exec();
    platform::Window::destroyAll();
    releaseSketchState();
    return status;
}
