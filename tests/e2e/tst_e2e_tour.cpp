// Starts the real program on a virtual X display and works it with xdotool through the
// buttons, the dialogs and the viewer, as a person would, reading the screen back through
// screenshots.

#include "editorscreen.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

constexpr QRgb black = tessellux::test::screenBlack;
constexpr QRgb red = tessellux::test::screenRed;
constexpr QRgb mixed = tessellux::test::screenMixed;
using tessellux::test::findCanvas;

}  // namespace

// A person's first session, one program on one display for all the scenes, in order; each
// scene is a test function of its own, so that one that fails does not hide the rest.
class tst_E2ETour : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void editorAloneWithTheProgramsIcon();
    void canvasIsBlackWithTheMarkerAtHome();
    void penBarArrowMovesTheMarker();
    void sliderColoursThePensDot();
    void viewerShowsTheDrawingMirrored();
    void closeBringsBackTheEditorWithTheDrawing();
    void autoweaveWeavesALattice();
    void saveDataWritesTheLines();
    void proceedErasesTheDrawing();
    void loadDataBringsTheDrawingBack();
    void exportPictureWritesTheMirroredSquare();
    void aboutClosesWithOk();
    void ctrlQEndsTheProgram();

private:
    QPoint content() const { return *canvas - QPoint(209, 19); }

    VirtualDisplay display;
    QTemporaryDir scratch;
    const QString shot = scratch.filePath("shot.png");
    QProcess program;
    QByteArray editor;
    std::optional<QPoint> canvas;
    int menuBar = 0;
    QImage lattice;
    QString drawing;
    QPoint viewerContent;
};

void tst_E2ETour::initTestCase()
{
    QVERIFY2(display.start(), "Xvfb or its session bus did not start");
    QVERIFY(display.launch(program, TESSELLUX_BINARY, scratch.path()));
}

// Each scene works on the program as the ones before left it; once the canvas is found.
void tst_E2ETour::init()
{
    const QByteArray scene = QTest::currentTestFunction();
    if (scene != "editorAloneWithTheProgramsIcon" && scene != "canvasIsBlackWithTheMarkerAtHome")
        QVERIFY2(canvas, "no canvas was found to work on");
}

void tst_E2ETour::cleanupTestCase()
{
    program.kill();
    program.waitForFinished();
}

void tst_E2ETour::editorAloneWithTheProgramsIcon()
{
    QByteArray window;
    QVERIFY(waitUntil([&] {
        window = display.run("xdotool", {"search", "--onlyvisible", "--name", "."}).value_or("");
        return !window.trimmed().isEmpty();
    }));
    // Only the editor appears: the start-up window stays hidden.
    const QList<QByteArray> windows = window.trimmed().split('\n');
    QCOMPARE(windows.size(), 1);
    QCOMPARE(display.run("xdotool", {"getwindowname", windows[0]}).value_or("").trimmed(),
             QByteArray("Tessellux!"));
    editor = windows[0];

    // The window carries the program's icon, for the window list and task bar.
    QVERIFY(display.run("xprop", {"-id", editor, "_NET_WM_ICON"})
                .value_or("")
                .contains("Icon (48 x 48)"));
}

void tst_E2ETour::canvasIsBlackWithTheMarkerAtHome()
{
    QVERIFY2(waitUntil([&] { return (canvas = findCanvas(display.screenshot(shot))).has_value(); }),
             "no black canvas with the pen marker in its corner");
    const QImage screen = display.screenshot(shot);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            QCOMPARE(screen.pixel(*canvas + QPoint(x, y)), x < 5 && y < 5 ? red : black);
}

void tst_E2ETour::penBarArrowMovesTheMarker()
{
    // The right arrow of the pen's x bar, at the right end of the bar above the canvas.
    QVERIFY(display.click(content() + QPoint(195 + 227 - 6, 2 + 7)));
    QImage screen;
    QVERIFY2(waitUntil([&] {
                 screen = display.screenshot(shot);
                 return screen.pixel(*canvas + QPoint(5, 0)) == red &&
                        screen.pixel(*canvas + QPoint(9, 4)) == red &&
                        screen.pixel(*canvas) == black &&
                        screen.pixel(*canvas + QPoint(10, 0)) == black;
             }),
             "the marker did not move one dot to the right");
}

void tst_E2ETour::sliderColoursThePensDot()
{
    // Five clicks in the red slider's track, right of its thumb: red 50 for the pen's dot.
    QVERIFY(display.click(content() + QPoint(43 + 110, 21 + 7), 5));
    QVERIFY2(
        waitUntil([&] { return display.screenshot(shot).pixel(*canvas + QPoint(7, 2)) == mixed; }),
        "the slider did not color the pen's dot");
}

void tst_E2ETour::viewerShowsTheDrawingMirrored()
{
    QImage screen;
    // Viewer, then View: the dot four times, mirrored about both centre lines.
    menuBar = content().y() - display.windowPosition(editor).y();
    QVERIFY(display.click(content() + QPoint(73 + 40, 273 + 10)));
    const QByteArray viewer = display.awaitWindow("Tessellux! Viewer");
    QVERIFY2(!viewer.isEmpty(), "the viewer did not open");
    QVERIFY(display.window("Tessellux!").isEmpty());
    viewerContent = display.windowPosition(viewer) + QPoint(0, menuBar);
    QVERIFY(waitUntil([&] { return display.click(viewerContent + QPoint(465 + 40, 115 + 10)); }));
    const QPoint square = viewerContent + QPoint(47, 7);
    auto expectedInSquare = [](int x, int y) {
        const int c = x / 5 % 40;
        const int r = y / 5 % 40;
        const bool right = x >= 200;
        const bool low = y >= 200;
        const bool dot = (right ? c == 38 : c == 1) && (low ? r == 39 : r == 0);
        return dot ? tessellux::test::screenMixed : black;
    };
    QVERIFY2(waitUntil([&] {
                 screen = display.screenshot(shot);
                 for (int y = 0; y < 400; ++y)
                     for (int x = 0; x < 400; ++x)
                         if (screen.pixel(square + QPoint(x, y)) != expectedInSquare(x, y))
                             return false;
                 return true;
             }),
             "the viewer does not show the mirrored drawing");
}

void tst_E2ETour::closeBringsBackTheEditorWithTheDrawing()
{
    QImage screen;
    // Close: a new editor with the drawing and the pen at home.
    QVERIFY(display.click(viewerContent + QPoint(465 + 40, 176 + 10)));
    QVERIFY2(waitUntil([&] {
                 editor = display.window("Tessellux!");
                 if (editor.isEmpty() || !display.window("Tessellux! Viewer").isEmpty())
                     return false;
                 screen = display.screenshot(shot);
                 canvas = display.windowPosition(editor) + QPoint(209, menuBar + 19);
                 return screen.pixel(*canvas) == red &&
                        screen.pixel(*canvas + QPoint(7, 2)) == mixed;
             }),
             "Close did not bring back the editor with the drawing");
}

void tst_E2ETour::autoweaveWeavesALattice()
{
    QImage screen;
    // Autoweave: a lattice of two strides, every cell one color below full brightness.
    QVERIFY(display.click(content() + QPoint(155 + 50, 243 + 10)));
    auto cellColor = [&](int c, int r) {
        return screen.pixel(*canvas + QPoint(5 * c + 2, 5 * r + 2));
    };
    auto isLattice = [&] {
        QList<int> lit;
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 40; ++c) {
                if (c + r == 0) continue;
                const QRgb color = cellColor(c, r);
                if (qRed(color) == 255 || qGreen(color) == 255 || qBlue(color) == 255) return false;
                if (color != black) lit << 41 * r + c;
            }
        for (int stride = 2; stride <= 25; ++stride) {
            if (std::all_of(lit.begin(), lit.end(),
                            [&](int i) { return i % stride == 0 || i % (stride + 1) == 0; }))
                return lit.size() > 20;
        }
        return false;
    };
    QVERIFY2(waitUntil([&] {
                 screen = display.screenshot(shot);
                 return screen.pixel(*canvas) == red && isLattice();
             }),
             "Autoweave did not weave a lattice");

    lattice = screen.copy(QRect(*canvas, QSize(200, 200)));
}

void tst_E2ETour::saveDataWritesTheLines()
{
    // Save Data through the real save dialog writes the 4917 lines.
    drawing = scratch.filePath("lattice");
    QVERIFY(display.click(content() + QPoint(74 + 40, 303 + 10)));
    QVERIFY2(display.answerFileDialog("Save Data", drawing), "no save dialog to answer");
    QByteArray saved;
    QVERIFY2(waitUntil([&] {
                 QFile file(drawing);
                 saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                 return saved.count("\r\n") == 4917 && display.window("Save Data").isEmpty();
             }),
             "Save Data did not write the drawing");
    QVERIFY(saved.endsWith("\r\n"));
}

void tst_E2ETour::proceedErasesTheDrawing()
{
    QImage screen;
    // Clear, then Proceed in the dialog: a black canvas with the marker.
    QVERIFY(display.click(content() + QPoint(166 + 40, 273 + 10)));
    const QByteArray dialog = display.awaitWindow("Warning!");
    QVERIFY2(!dialog.isEmpty(), "the confirmation did not open");
    QVERIFY(display.click(display.windowPosition(dialog) + QPoint(119 + 30, 73 + 10)));
    QVERIFY2(waitUntil([&] {
                 screen = display.screenshot(shot);
                 for (int y = 0; y < 200; ++y)
                     for (int x = 0; x < 200; ++x)
                         if (screen.pixel(*canvas + QPoint(x, y)) != (x < 5 && y < 5 ? red : black))
                             return false;
                 return display.window("Warning!").isEmpty();
             }),
             "Proceed did not erase the drawing");
}

void tst_E2ETour::loadDataBringsTheDrawingBack()
{
    // Load Data through the real open dialog brings the lattice back.
    QVERIFY(display.click(content() + QPoint(166 + 40, 303 + 10)));
    QVERIFY2(display.answerFileDialog("Load Data", drawing), "no open dialog to answer");
    QVERIFY2(waitUntil([&] {
                 return display.screenshot(shot).copy(QRect(*canvas, QSize(200, 200))) == lattice;
             }),
             "Load Data did not bring the drawing back");
}

void tst_E2ETour::exportPictureWritesTheMirroredSquare()
{
    // Ctrl+E exports the mirrored lattice through the real save dialog, which adds the
    // extension, at the proposed 800 pixels: each pixel of the editor's canvas a crisp 2 by 2
    // block, four times.
    const QString exported = scratch.filePath("picture.png");
    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", editor}));
    QVERIFY(display.run("xdotool", {"key", "ctrl+e"}));
    QVERIFY2(display.answerFileDialog("Export Picture", scratch.filePath("picture")),
             "no export dialog to answer");
    const QByteArray sizeDialog = display.awaitWindow("Picture Size");
    QVERIFY2(!sizeDialog.isEmpty(), "no size to choose");
    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", sizeDialog}));
    QVERIFY(display.run("xdotool", {"key", "Return"}));
    QImage picture;
    QVERIFY2(waitUntil([&] {
                 picture = QImage(exported);
                 return picture.size() == QSize(800, 800) &&
                        display.window("Picture Size").isEmpty();
             }),
             "Export Picture did not write an 800-pixel PNG");
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x) {
            const int across = x / 2 < 200 ? x / 2 : 399 - x / 2;
            const int down = y / 2 < 200 ? y / 2 : 399 - y / 2;
            // The editor shows the pen's marker over dot 0; the picture shows the dot.
            if (across < 5 && down < 5) continue;
            QCOMPARE(picture.pixel(x, y), lattice.pixel(across, down));
        }
}

void tst_E2ETour::aboutClosesWithOk()
{
    // About!, then OK!.
    QVERIFY(display.click(content() + QPoint(255 + 40, 273 + 10)));
    const QByteArray aboutWindow = display.awaitWindow("About Tessellux!");
    QVERIFY2(!aboutWindow.isEmpty(), "the About window did not open");
    QVERIFY(display.click(display.windowPosition(aboutWindow) + QPoint(353 + 30, 43 + 10)));
    QVERIFY2(waitUntil([&] { return display.window("About Tessellux!").isEmpty(); }),
             "OK! did not close the About window");
    QCOMPARE(display.screenshot(shot).pixel(*canvas), red);
}

void tst_E2ETour::ctrlQEndsTheProgram()
{
    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", editor}));
    QVERIFY(display.run("xdotool", {"key", "ctrl+q"}));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_E2ETour)
#include "tst_e2e_tour.moc"
