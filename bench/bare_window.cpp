// The start-up benchmark's reference: a bare Qt Widgets program showing one empty window of the
// editor's size, probed the same way as the program.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    // The probe waits for the first paint of a widget of this name.
    window.setObjectName("leftmain");
    window.setFixedSize(430, 354);
    window.show();
    return QApplication::exec();
}
