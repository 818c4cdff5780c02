/*
 * Tests the viewer, which shows the sketch in four mirrored canvases, draws it shifted by a random
 * amount, and gives way to the editor when closed. The tests fill the shared sketch first, swap
 * the editor for the viewer, press its buttons and compare canvas pixels with positions computed
 * here from dot indexes. Rotate is disabled until View has been pressed, so the tests that rotate
 * press View first. Because the planes and the pen outlive both windows, the tests also check what
 * each button leaves in them.
 */
#include "colours.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "servicesoverride.h"
#include "viewer/launch3.h"
#include "viewersupport.h"

#include <QPushButton>

#include <optional>

using namespace tessellux;
using test::cellIs;
using test::drainEvents;
using test::setDot;

namespace {

using test::black;

// A color of its own for every index, so a pixel tells which dot painted it.
Rgb indexColor(int i) { return packRgb(0, (i + 1) >> 8, (i + 1) & 0xff); }

void colorEveryDotByIndex()
{
    // Splits i + 1 over two components as indexColor() does. The + 1 keeps dot 0 from being black,
    // and dot 1638 becomes green 6, blue 103.
    for (int i = 0; i <= lastDot; ++i) setDot(i, 0, (i + 1) >> 8, (i + 1) & 0xff);
}

// Which dot the passes with shift k = 5 j + s leave at pixel (x, y) of upleft, or none
// where the canvas keeps its earlier picture. Written from the picture's description,
// independently of the passes.
std::optional<int> dotShownAfterShift(int k, int x, int y)
{
    // k counts pixels: j whole dots and s left over. Shift 7 gives j = 1 and s = 2.
    const int j = k / 5;
    const int s = k % 5;
    // Only the bottom row shows the remainder s. With shift 7 its pixels 0 and 1 keep the old
    // picture, pixels 2 to 6 show dot 1598, and dot 1599 starts at pixel 7.
    if (y >= 195) {
        if (x < s) return std::nullopt;
        const int dot = 1599 + (x - s) / 5 - j;
        return dot >= 0 ? std::optional(dot) : std::nullopt;
    }
    // The other rows move by whole dots only, so shifts 1 to 4 leave them as View drew them. A row
    // has 41 entries but 40 visible cells, which is why a shift brings the entries of column 40
    // into sight.
    const int r = y / 5;
    const int c = x / 5;
    const int dot = rowStride * r + c - j;
    if (dot >= 0) return dot;
    // A pass that ends on a wrap leaves dot 0 at the end of the row it wrapped into.
    if (j % rowStride == 40 && r == j / rowStride && c == 39) return 0;
    // Cells before the start of the sequence are not painted.
    return std::nullopt;
}

}  // namespace

// The viewer on its own: the editor's View button runs openViewer(); tst_app checks that the
// program binds it so, and the menus the program gives the viewer.
class tst_Viewer : public QObject {
    Q_OBJECT

private slots:
    // The editor must exist in every test, because openViewer() dereferences it.
    void init() { QVERIFY(test::freshEditor()); }

    void viewerTakesTheEditorsPlace();
    void newViewerIsBlankWithRotateDisabled();
    void singleDotShowsAtItsFourMirroredPlaces_data();
    void singleDotShowsAtItsFourMirroredPlaces();
    void viewShowsEveryCellAndNoUnseenEntry();
    void outOfRangeComponentsShowClamped();
    void viewLeavesPlanesAndPenHome();
    void rotateDrawsTheShiftedSequence_data();
    void rotateDrawsTheShiftedSequence();
    void quadrantsStayMirrorImages();
    void viewAfterRotateRestoresView();
    void closeBringsBackTheEditor_data();
    void closeBringsBackTheEditor();
    void closeLeavesPenHomeFromAnywhere();

private:
    launch3& openViewer()
    {
        // Qualified because this member hides the free function of the same name. Draining lets
        // the replaced editor go before the test continues.
        tessellux::openViewer(*launch2::existing());
        drainEvents();
        return *launch3::existing();
    }
};

void tst_Viewer::viewerTakesTheEditorsPlace()
{
    tessellux::openViewer(*launch2::existing());
    // The editor gives up its place within the call, before any event is processed.
    QCOMPARE(launch2::existing(), nullptr);
    QVERIFY(launch3::existing());
    QVERIFY(launch3::existing()->isVisible());
    drainEvents();
    // Counted after draining, when the old editor's window must be gone as well.
    QCOMPARE(test::windowsOf<platform::Window>(), 1);
}

void tst_Viewer::newViewerIsBlankWithRotateDisabled()
{
    launch3& viewer = openViewer();
    QCOMPARE(viewer.windowTitle(), QString("Tessellux! Viewer"));
    QCOMPARE(viewer.content()->size(), QSize(562, 428));
    QCOMPARE(test::ui(viewer).rotate->geometry(), QRect(465, 55, 80, 20));
    QCOMPARE(test::ui(viewer).view->geometry(), QRect(465, 115, 80, 20));
    QCOMPARE(test::ui(viewer).close->geometry(), QRect(465, 176, 80, 20));
    // The four canvases of 200 by 200 meet at (247, 207), so the mirrored pictures join without a
    // gap.
    QCOMPARE(test::ui(viewer).upleft->geometry(), QRect(47, 7, 200, 200));
    QCOMPARE(test::ui(viewer).upright->geometry(), QRect(247, 7, 200, 200));
    QCOMPARE(test::ui(viewer).lowright->geometry(), QRect(247, 207, 200, 200));
    QCOMPARE(test::ui(viewer).lowleft->geometry(), QRect(47, 207, 200, 200));
    QVERIFY(!test::ui(viewer).rotate->isEnabled());
    QImage blank(200, 200, QImage::Format_RGB32);
    // A canvas that was never drawn on has the window's background color, not black.
    blank.fill(viewer.palette().color(QPalette::Window));
    for (platform::Canvas* canvas : {test::ui(viewer).upleft, test::ui(viewer).upright,
                                     test::ui(viewer).lowright, test::ui(viewer).lowleft})
        QCOMPARE(canvas->image(), blank);

    test::ui(viewer).view->click();
    QVERIFY(test::ui(viewer).rotate->isEnabled());
    // Close has to bring the editor back here, or the next openViewer() would have nothing to
    // replace.
    test::ui(viewer).close->click();
    openViewer();
    // The enabled state belongs to one viewer and is not carried over to the next.
    QVERIFY(!test::ui(launch3::existing()).rotate->isEnabled());
}

void tst_Viewer::singleDotShowsAtItsFourMirroredPlaces_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("r");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("inner") << 3 << 7;
    QTest::newRow("end of first row") << 39 << 0;
    QTest::newRow("last") << 39 << 39;
}

void tst_Viewer::singleDotShowsAtItsFourMirroredPlaces()
{
    QFETCH(int, c);
    QFETCH(int, r);
    setDot(rowStride * r + c, 200, 100, 50);
    launch3& viewer = openViewer();
    const test::ViewerControls ui(viewer);
    ui.view->click();
    const Rgb color = packRgb(200, 100, 50);
    const struct {
        platform::Canvas* canvas;
        // The left or top edge of a mirrored cell is 200 - 5 - 5 * c. The dot at column 3, row 7
        // appears at (15, 35), (180, 35), (180, 160) and (15, 160).
        int x, y;
    } places[] = {{ui.upleft, 5 * c, 5 * r},
                  {ui.upright, 195 - 5 * c, 5 * r},
                  {ui.lowright, 195 - 5 * c, 195 - 5 * r},
                  {ui.lowleft, 5 * c, 195 - 5 * r}};
    for (const auto& place : places) {
        // Compares the whole canvas, so a dot that also shows up in a wrong place fails the test.
        QCOMPARE(test::wrongCells(*place.canvas,
                                  [&](int cc, int rr) {
                                      return cc * 5 == place.x && rr * 5 == place.y ? color : black;
                                  }),
                 QStringList());
    }
}

void tst_Viewer::viewShowsEveryCellAndNoUnseenEntry()
{
    colorEveryDotByIndex();
    // Column 40 exists in the planes but has no cell. White cannot be an index color, whose red is
    // 0, so a single visible one fails the comparison.
    for (int r = 0; r < gridSide - 1; ++r) setDot(rowStride * r + 40, 255, 255, 255);
    launch3& viewer = openViewer();
    const test::ViewerControls ui(viewer);
    ui.view->click();
    QCOMPARE(
        test::wrongCells(*ui.upleft, [](int c, int r) { return indexColor(rowStride * r + c); }),
        QStringList());
    QCOMPARE(
        test::wrongCells(*ui.lowright,
                         [](int c, int r) { return indexColor(rowStride * (39 - r) + (39 - c)); }),
        QStringList());
}

void tst_Viewer::outOfRangeComponentsShowClamped()
{
    setDot(0, 300, -7, 300);
    launch3& viewer = openViewer();
    const test::ViewerControls ui(viewer);
    ui.view->click();
    QVERIFY(cellIs(*ui.upleft, 0, 0, packRgb(255, 0, 255)));
    QVERIFY(cellIs(*ui.lowright, 195, 195, packRgb(255, 0, 255)));
    // Clamping belongs to the display; the planes keep the numbers as stored.
    QCOMPARE(sketch().redPlane[0], 300);
    QCOMPARE(sketch().greenPlane[0], -7);
}

void tst_Viewer::viewLeavesPlanesAndPenHome()
{
    colorEveryDotByIndex();
    test::ui(launch2::existing()).horscroll->setValue(100);
    test::ui(launch2::existing()).verscroll->setValue(50);
    launch3& viewer = openViewer();
    // Opening the viewer leaves the pen where it was, so it is View that brings it home below.
    QCOMPARE(sketch().penX, 100);
    test::ui(viewer).view->click();
    QVERIFY(penIsHome());
    for (int i = 0; i <= lastDot; ++i) QCOMPARE(dotColor(i), indexColor(i));
}

void tst_Viewer::rotateDrawsTheShiftedSequence_data()
{
    QTest::addColumn<int>("k");
    // 1 to 4 move only the bottom row, 7 moves by one dot and a rest, 200 to 204 and 405 end on a
    // wrap (j = 40 and 81), and 2999 is the largest shift a draw below 1 can give.
    for (int k : {1, 2, 3, 4, 7, 200, 201, 202, 203, 204, 405, 2999})
        QTest::addRow("shift %d", k) << k;
    QTest::newRow("shift 0 is View") << 0;
}

void tst_Viewer::rotateDrawsTheShiftedSequence()
{
    QFETCH(int, k);
    // What Rotate leaves untouched keeps the first View's picture.
    for (int i = 0; i <= lastDot; ++i) setDot(i, 250, 1, 1);
    launch3& viewer = openViewer();
    const test::ViewerControls ui(viewer);
    ui.view->click();
    const Rgb old = packRgb(250, 1, 1);
    // Recolored only after View has drawn the old color, so every pixel that Rotate skips is
    // recognizable.
    colorEveryDotByIndex();

    // u is chosen so that 3000 u lands on k exactly.
    test::ServicesOverride services;
    // The half keeps 3000 u clear of whole numbers, where rounding could let it fall just short of
    // k.
    services.random([k] { return (k + 0.5) / 3000.0; });
    ui.rotate->click();

    QStringList wrong;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const std::optional<int> dot = dotShownAfterShift(k, x, y);
            const Rgb expected = dot ? indexColor(*dot) : old;
            // Stops collecting after ten pixels to keep the failure message readable.
            if (ui.upleft->pixel(x, y) != expected && wrong.size() < 10)
                wrong << QString("(%1,%2)").arg(x).arg(y);
        }
    }
    QCOMPARE(wrong, QStringList());
    QVERIFY(penIsHome());
    QVERIFY(ui.rotate->isEnabled());
}

void tst_Viewer::quadrantsStayMirrorImages()
{
    colorEveryDotByIndex();
    launch3& viewer = openViewer();
    const test::ViewerControls ui(viewer);
    double u = 0;
    test::ServicesOverride services;
    // Captured by reference, so each new value of u reaches the next Rotate.
    services.random([&] { return u; });
    auto check = [&] {
        const QImage upleft = ui.upleft->image();
        QCOMPARE(ui.upright->image(), upleft.mirrored(true, false));
        QCOMPARE(ui.lowright->image(), upleft.mirrored(true, true));
        QCOMPARE(ui.lowleft->image(), upleft.mirrored(false, true));
    };
    ui.view->click();
    check();
    // The shifts are 2, 1500, 405 and 2999: a bare remainder, whole dots, a wrap and the largest.
    for (double next : {0.0007, 0.5, 0.1351, 0.99999}) {
        u = next;
        ui.rotate->click();
        check();
    }
}

void tst_Viewer::viewAfterRotateRestoresView()
{
    colorEveryDotByIndex();
    launch3& viewer = openViewer();
    const test::ViewerControls ui(viewer);
    ui.view->click();
    const QImage picture = ui.upleft->image();
    const QImage lower = ui.lowleft->image();
    test::ServicesOverride services;
    services.random([] { return 0.3; });
    ui.rotate->click();
    // Makes sure that Rotate did change the picture; otherwise the comparisons below would prove
    // nothing.
    QVERIFY(ui.upleft->image() != picture);
    ui.view->click();
    QCOMPARE(ui.upleft->image(), picture);
    QCOMPARE(ui.lowleft->image(), lower);
}

void tst_Viewer::closeBringsBackTheEditor_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<bool>("sliderRan");
    QTest::addColumn<int>("storedRed");
    QTest::newRow("coloured dot 0") << 10 << 20 << 30 << true << 10;
    QTest::newRow("black dot 0 runs no slider") << 0 << 0 << 0 << false << 0;
    // The slider stops at 255 and, as its value changed, its handler writes 255 to the plane.
    QTest::newRow("above range stored back as 255") << 300 << 0 << 7 << true << 255;
    // The slider clamps -5 to 0, where it already stands. No handler runs, and the plane keeps -5.
    QTest::newRow("below range kept") << -5 << 0 << 0 << false << -5;
}

void tst_Viewer::closeBringsBackTheEditor()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(bool, sliderRan);
    QFETCH(int, storedRed);
    setDot(0, red, green, blue);
    setDot(500, 1, 2, 3);
    launch3& viewer = openViewer();
    test::ui(viewer).view->click();
    test::ui(viewer).close->click();

    QVERIFY(!launch3::existing());
    launch2* editor = launch2::existing();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(penIsHome());
    QCOMPARE(test::ui(editor).horscroll->value(), 0);
    QCOMPARE(test::ui(editor).verscroll->value(), 0);
    QCOMPARE(test::ui(editor).redslider->value(), std::clamp(red, 0, 255));
    QCOMPARE(test::ui(editor).greenslider->value(), green);
    QCOMPARE(test::ui(editor).blueslider->value(), blue);
    QCOMPARE(sketch().redPlane[0], storedRed);
    // A slider handler repaints dot 0 over the marker that Close drew.
    QCOMPARE(cellIs(*test::ui(editor).leftmain, 0, 0, penMarkerColor), !sliderRan);

    // The repaint puts the marker on top again, whether or not a slider handler had covered it.
    drainEvents();
    QVERIFY(cellIs(*test::ui(editor).leftmain, 0, 0, penMarkerColor));
    // Dot 500 is row 12, column 8, since 12 * 41 + 8 = 500, so its cell is at (40, 60).
    QVERIFY(cellIs(*test::ui(editor).leftmain, 500 % rowStride * 5, 500 / rowStride * 5,
                   packRgb(1, 2, 3)));
    QVERIFY(!launch3::existing());
}

void tst_Viewer::closeLeavesPenHomeFromAnywhere()
{
    test::ui(launch2::existing()).horscroll->setValue(100);
    test::ui(launch2::existing()).verscroll->setValue(50);
    launch3& viewer = openViewer();
    // View is not pressed here, so Close has to bring the pen home by itself.
    test::ui(viewer).close->click();
    drainEvents();
    QVERIFY(penIsHome());
    QCOMPARE(test::ui(launch2::existing()).horscroll->value(), 0);
    QVERIFY(cellIs(*test::ui(launch2::existing()).leftmain, 0, 0, penMarkerColor));
    // No marker may be left where the pen stood before.
    QVERIFY(cellIs(*test::ui(launch2::existing()).leftmain, 100, 50, black));
}

QTEST_MAIN(tst_Viewer)
#include "tst_viewer.moc"
