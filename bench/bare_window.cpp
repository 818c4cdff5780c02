// The start-up benchmark's peer: a bare Qt Widgets program whose one window shows one label in
// red, so that the moment its text reaches the screen can be read off the window's pixels.
//   bare_window <width> <height>

#include <QApplication>
#include <QLabel>
#include <QPalette>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) return 2;
    QLabel window("Tessellux");
    QPalette palette = window.palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    window.setPalette(palette);
    window.setAlignment(Qt::AlignCenter);
    window.setFixedSize(arguments[1].toInt(), arguments[2].toInt());
    window.show();
    return QApplication::exec();
}
