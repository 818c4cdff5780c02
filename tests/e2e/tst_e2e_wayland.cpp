// The real program on Wayland: weston's X11 backend runs inside Xvfb, so xdotool's pointer
// becomes Wayland input and a screenshot of the X screen shows weston's output. Qt draws the
// window frames itself there, close and maximise buttons included; the protocol log
// (WAYLAND_DEBUG) shows what the program tells the compositor.

#include "compositor.h"
#include "editorscreen.h"
#include "protocollog.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

using tessellux::test::findCanvas;
using tessellux::test::NestedCompositor;
using tessellux::test::ProtocolLog;
using tessellux::test::screenBlack;
using tessellux::test::screenRed;
using tessellux::test::Toplevel;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

constexpr QRgb mixed = tessellux::test::screenMixed;

// Qt's frame shows the application's icon, whose gold centre is found nowhere else on the
// screen. Each gold cluster is one window's title bar.
QList<QPoint> windowIcons(const QImage& screen)
{
    QList<QPoint> sums;
    QList<int> counts;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = screen.pixel(x, y);
            if (qRed(p) < 180 || qRed(p) > 230 || qGreen(p) < 140 || qGreen(p) > 200 ||
                qBlue(p) > 90)
                continue;
            qsizetype i = 0;
            while (i < sums.size() && (sums[i] / counts[i] - QPoint(x, y)).manhattanLength() > 12)
                ++i;
            if (i == sums.size()) {
                sums << QPoint();
                counts << 0;
            }
            sums[i] += QPoint(x, y);
            ++counts[i];
        }
    }
    QList<QPoint> centres;
    for (qsizetype i = 0; i < sums.size(); ++i) centres << sums[i] / counts[i];
    return centres;
}

// Where Qt's frame puts things, from the window's top-left corner below the title bar.
QPoint windowFromIcon(QPoint icon) { return icon + QPoint(-16, 16); }
QPoint closeButton(QPoint window, int width) { return window + QPoint(width - 14, -15); }
QPoint maximiseButton(QPoint window, int width) { return window + QPoint(width - 37, -15); }
QPoint titleBar(QPoint window, int width) { return window + QPoint(width / 2, -15); }

// The window below its title bar with a margin around it, where a window that grew or went
// would show.
QImage aroundWindow(const QImage& screen, QPoint window, QSize size)
{
    return screen.copy(QRect(window - QPoint(23, 0), size + QSize(46, 23)));
}

}  // namespace

// One compositor and one program for all the scenes, in order; each scene is a test function
// of its own, so that one that fails does not hide the rest.
class tst_E2EWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void editorAsksForOneFixedSize();
    void editorTakesClicks();
    void frameButtonsLeaveTheEditorAsItWas();
    void dialogNamesTheEditorAsItsParent();
    void closeButtonUnderTheDialogIsRefusedAndTheDialogsCancels();
    void aboutHasAParentAndItsCloseButtonRunsOk();
    void viewerCloseButtonBringsBackTheEditor();
    void editorCloseButtonQuits();

private:
    int alive(const QString& title) { return log->alive(title); }
    std::optional<Toplevel> titled(const QString& title) { return log->titled(title); }
    // The pointer waits on the panel, out of the pictures compared.
    bool park() const { return display.run("xdotool", {"mousemove", "500", "10"}).has_value(); }

    VirtualDisplay display;
    NestedCompositor weston{NestedCompositor::Kind::Weston};
    QTemporaryDir scratch;
    const QString shot = scratch.filePath("shot.png");
    QProcess program;
    std::optional<ProtocolLog> log;
    std::optional<QPoint> canvas;
    std::optional<Toplevel> editorRequests;
    QPoint editor;
    QPoint content;
    int menuBar = 0;
    QPoint dialog;
};

void tst_E2EWayland::initTestCase()
{
    QVERIFY2(display.start({1024, 768, 24}), "Xvfb or its session bus did not start");
    QVERIFY2(weston.start(display), qPrintable("weston did not start: " + weston.failure()));
    program.setProcessEnvironment(weston.clientEnvironment());
    program.setWorkingDirectory(scratch.path());
    const QString protocol = scratch.filePath("protocol.log");
    program.setStandardErrorFile(protocol);
    program.start(TESSELLUX_BINARY, {});
    QVERIFY(program.waitForStarted());
    log.emplace(protocol);

    QVERIFY2(waitUntil([&] { return (canvas = findCanvas(display.screenshot(shot))).has_value(); }),
             "no canvas with the pen marker");
    editorRequests = titled("Tessellux!");
    QVERIFY(editorRequests);
    const QList<QPoint> icons = windowIcons(display.screenshot(shot));
    QCOMPARE(icons.size(), 1);
    editor = windowFromIcon(icons[0]);
    content = *canvas - QPoint(209, 19);
    menuBar = content.y() - editor.y();
}

void tst_E2EWayland::cleanupTestCase()
{
    program.kill();
    program.waitForFinished();
}

void tst_E2EWayland::editorAsksForOneFixedSize()
{
    QVERIFY(!editorRequests->minimum.isEmpty());
    QCOMPARE(editorRequests->minimum, editorRequests->maximum);
    QCOMPARE(content.x(), editor.x());
    QVERIFY(menuBar > 0);
}

void tst_E2EWayland::editorTakesClicks()
{
    // Weston takes the pointer once it has entered its window.
    QVERIFY(display.run("xdotool", {"mousemove", "1010", "760"}));
    QVERIFY(display.run("xdotool", {"mousemove", "500", "500"}));

    // The editor takes clicks.
    QVERIFY(display.click(content + QPoint(195 + 227 - 6, 2 + 7)));
    QVERIFY(display.click(content + QPoint(43 + 110, 21 + 7), 5));
    QVERIFY2(
        waitUntil([&] { return display.screenshot(shot).pixel(*canvas + QPoint(7, 2)) == mixed; }),
        "the editor did not take the clicks");
}

void tst_E2EWayland::frameButtonsLeaveTheEditorAsItWas()
{
    // The frame's maximise button and a double-click on its title bar leave the editor as it
    // was: the program runs on, the window at its size and place, the drawing on it.
    QVERIFY(park());
    // Once the pointer has gone from the screen's picture of it.
    QImage unmaximised;
    QVERIFY(waitUntil([&] {
        const QImage now = aroundWindow(display.screenshot(shot), editor, editorRequests->minimum);
        return std::exchange(unmaximised, now) == now;
    }));
    QVERIFY(display.click(maximiseButton(editor, 430)));
    QVERIFY2(waitUntil([&] {
                 return log->requests("unset_maximized") == 1 &&
                        titled("Tessellux!")->maximum == editorRequests->maximum;
             }),
             "the maximise button was not answered");
    // The title bar is where it was only once the compositor has drawn the window back.
    auto backAsItWas = [&] {
        return park() && waitUntil([&] {
                   return aroundWindow(display.screenshot(shot), editor, editorRequests->minimum) ==
                          unmaximised;
               });
    };
    QVERIFY2(backAsItWas(), "the editor did not come back to its size and place with its drawing");
    const int moves = log->requests("move");
    QVERIFY(display.click(titleBar(editor, 430), 2));
    QVERIFY2(waitUntil([&] { return log->requests("move") == moves + 2; }),
             "the title bar did not take the double-click");
    QVERIFY2(backAsItWas(), "the editor did not stay at its size and place with its drawing");
    QCOMPARE(log->requests("set_maximized"), 1);
    // Qt's answer to a maximised state at the fixed size would end the program at the
    // window's next frame; the pen moving back and forth draws two.
    // The first two dots of the top row, the pen's marker on one of them.
    auto topRow = [&](QRgb first, QRgb second) {
        const QImage screen = display.screenshot(shot);
        return screen.pixel(*canvas + QPoint(2, 2)) == first &&
               screen.pixel(*canvas + QPoint(7, 2)) == second;
    };
    QVERIFY(display.click(content + QPoint(195 + 6, 2 + 7)) && park());
    QVERIFY2(waitUntil([&] { return topRow(screenRed, mixed); }),
             "the editor did not draw after the frame clicks");
    QVERIFY(display.click(content + QPoint(195 + 227 - 6, 2 + 7)) && park());
    QVERIFY2(waitUntil([&] { return topRow(screenBlack, screenRed); }),
             "the editor did not draw after the frame clicks");
    QCOMPARE(program.state(), QProcess::Running);
}

void tst_E2EWayland::dialogNamesTheEditorAsItsParent()
{
    // Clear: the dialog names the editor as its parent.
    QVERIFY(display.click(content + QPoint(166 + 40, 273 + 10)));
    QVERIFY2(waitUntil([&] { return alive("Warning!") == 1; }), "the confirmation did not open");
    QCOMPARE(titled("Warning!")->parentTitle, QString("Tessellux!"));
    QCOMPARE(titled("Warning!")->minimum, QSize(200, 105));
    QCOMPARE(titled("Warning!")->maximum, QSize(200, 105));
    QList<QPoint> dialogIcons;
    QVERIFY2(waitUntil([&] {
                 dialogIcons = windowIcons(display.screenshot(shot));
                 dialogIcons.removeIf([&](QPoint icon) { return windowFromIcon(icon) == editor; });
                 return dialogIcons.size() == 1;
             }),
             "no dialog frame on the screen");
    dialog = windowFromIcon(dialogIcons[0]);
}

void tst_E2EWayland::closeButtonUnderTheDialogIsRefusedAndTheDialogsCancels()
{
    // While it is up, clicks on the editor and its frame's close button are refused.
    QVERIFY(display.click(content + QPoint(155 + 50, 243 + 10)));
    QVERIFY(display.click(closeButton(editor, 430)));
    // The dialog's close button runs its cancel steps.
    QVERIFY(display.click(closeButton(dialog, 200)));
    QVERIFY2(waitUntil([&] { return alive("Warning!") == 0; }),
             "the frame's close button did not close the dialog");
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(alive("Tessellux!"), 1);
    QVERIFY2(waitUntil([&] {
                 // Pen home, the drawing kept, and no Autoweave ran.
                 const QImage screen = display.screenshot(shot);
                 for (int r = 0; r < 40; ++r)
                     for (int c = 0; c < 40; ++c) {
                         const QRgb expected = c + r == 0         ? screenRed
                                               : c == 1 && r == 0 ? mixed
                                                                  : screenBlack;
                         if (screen.pixel(*canvas + QPoint(5 * c + 2, 5 * r + 2)) != expected)
                             return false;
                     }
                 return true;
             }),
             "cancelling did not keep the drawing and bring the pen home");
}

void tst_E2EWayland::aboutHasAParentAndItsCloseButtonRunsOk()
{
    // About: a parent too, and its close button runs OK!.
    QList<QPoint> dialogIcons;
    QVERIFY(display.click(content + QPoint(255 + 40, 273 + 10)));
    QVERIFY2(waitUntil([&] { return alive("About Tessellux!") == 1; }),
             "the About window did not open");
    QCOMPARE(titled("About Tessellux!")->parentTitle, QString("Tessellux!"));
    QVERIFY2(waitUntil([&] {
                 dialogIcons = windowIcons(display.screenshot(shot));
                 dialogIcons.removeIf([&](QPoint icon) { return windowFromIcon(icon) == editor; });
                 return dialogIcons.size() == 1;
             }),
             "no About frame on the screen");
    QVERIFY(display.click(closeButton(windowFromIcon(dialogIcons[0]), 432)));
    QVERIFY2(waitUntil([&] { return alive("About Tessellux!") == 0; }),
             "the frame's close button did not close the About window");
}

void tst_E2EWayland::viewerCloseButtonBringsBackTheEditor()
{
    // The viewer: fixed in size too, and its close button brings back an editor with the
    // drawing.
    QVERIFY(display.click(content + QPoint(73 + 40, 273 + 10)));
    QVERIFY2(waitUntil([&] { return alive("Tessellux! Viewer") == 1 && alive("Tessellux!") == 0; }),
             "the viewer did not replace the editor");
    QCOMPARE(titled("Tessellux! Viewer")->minimum, titled("Tessellux! Viewer")->maximum);
    QList<QPoint> viewerIcons;
    QVERIFY2(waitUntil([&] {
                 viewerIcons = windowIcons(display.screenshot(shot));
                 return viewerIcons.size() == 1 && windowFromIcon(viewerIcons[0]) != editor;
             }),
             "no viewer frame on the screen");
    QVERIFY(display.click(closeButton(windowFromIcon(viewerIcons[0]), 562)));
    QVERIFY2(waitUntil([&] {
                 if (alive("Tessellux! Viewer") != 0 || alive("Tessellux!") != 1) return false;
                 const QImage screen = display.screenshot(shot);
                 const QList<QPoint> icons = windowIcons(screen);
                 if (icons.size() != 1) return false;
                 const QPoint at = windowFromIcon(icons[0]) + QPoint(209, 19 + menuBar);
                 return screen.pixel(at) == screenRed && screen.pixel(at + QPoint(7, 2)) == mixed;
             }),
             "the viewer's close button did not bring back the editor with the drawing");
    QCOMPARE(program.state(), QProcess::Running);
}

void tst_E2EWayland::editorCloseButtonQuits()
{
    // The editor's close button quits.
    QList<QPoint> editorIcons = windowIcons(display.screenshot(shot));
    QCOMPARE(editorIcons.size(), 1);
    QVERIFY(display.click(closeButton(windowFromIcon(editorIcons[0]), 430)));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_E2EWayland)
#include "tst_e2e_wayland.moc"
