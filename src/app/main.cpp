#include "app/window1.h"
#include "model/sketchstate.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace tessellux;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tessellux");
    createSketchState();
    Window1::shared();
    const int status = QApplication::exec();
    platform::Window::destroyAll();
    releaseSketchState();
    return status;
}
