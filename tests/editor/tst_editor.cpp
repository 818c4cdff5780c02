/*
 * Exercises the editor window through its own controls: tests move the pen bars and colour
 * sliders, then compare the shared sketch() state with what the canvases, bars and level bars
 * show. That state holds the pen position, the index of the dot under the pen and three colour
 * planes. Moving a pen bar loads the new dot into the sliders, and a slider that changes stores
 * back into the planes and repaints, so many tests check both directions. Tests also write dots
 * straight into the planes; the canvas does not follow until a repaint is asked for and the event
 * queue drained, or the pen moves.
 */
#include "colours.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace tessellux;
using test::cellIs;
using test::drainEvents;
using test::setDot;
using test::wrongCells;

namespace {

using test::black;
using test::red;

}  // namespace

// QtTest runs the private slots as test functions, apart from reserved ones: init() runs before
// each test, and a slot ending in _data fills the table for the slot it is named after, which then
// runs once per row.
class tst_Editor : public QObject {
    Q_OBJECT

private slots:
    // The assignment yields the new pointer, so a null editor fails here and QtTest skips the test
    // body. That is why the tests use editor without checking it.
    void init() { QVERIFY((editor = test::freshEditor())); }

    void layout_data();
    void layout();
    void controlsStackInCreationOrder();
    void freshEditorShowsBlackDrawingWithMarker();

    void penMoveRunsItsStepsInOrder();
    void penBarsSnapToTheGrid_data();
    void penBarsSnapToTheGrid();
    void draggedThumbSnapsOnRelease();
    void arrowClicksMoveThePen_data();
    void arrowClicksMoveThePen();
    void arrowAtEndOfRangeRunsNothing();
    void settingBarToItsValueRunsNothing();
    void movingOntoOutOfRangeDotLoadsNearerEnd();
    void movingOntoSameColorRunsNoSliderHandler();
    void movingAwayAndBackLeavesPlanesUnchanged();

    void draggingRedSliderMixesThePenDot();
    void trackClickIsClampedToTheRange();
    void levelBarShowsHalfTheValue();
    void sliderColorComesFromThePlanes();

    void gridRepaintPaintsEveryDotClamped();
    void entry40NeverShows();
    void gridRepaintRunsAfterTheCommand();
    void swatchRepaintFramesThePenDot();
    void uncoveringKeepsPenMarkerAndBarsInStep();

private:
    // Replaced by init() before each test or data row and never deleted in this class, so nothing
    // taken from it should be kept from one run to the next.
    launch2* editor = nullptr;
};

// Geometry is relative to the content widget. Labels come in pairs a pixel apart, such as
// StaticText6 at (5, 83) and StaticText4 at (5, 82), which together give a caption and its shadow.
// The caption column is compared only for buttons and labels, so it stays empty for the rest.
void tst_Editor::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("StaticText6") << "StaticText6" << QRect(5, 83, 38, 16) << "Blue";
    QTest::newRow("StaticText4") << "StaticText4" << QRect(5, 82, 38, 16) << "Blue";
    QTest::newRow("StaticText1") << "StaticText1" << QRect(5, 20, 38, 16) << "Red";
    QTest::newRow("StaticText2") << "StaticText2" << QRect(4, 19, 38, 16) << "Red";
    QTest::newRow("StaticText5") << "StaticText5" << QRect(3, 144, 38, 16) << "Green";
    QTest::newRow("quit") << "quit" << QRect(255, 303, 80, 20) << "Quit!";
    QTest::newRow("StaticText3") << "StaticText3" << QRect(2, 143, 38, 16) << "Green";
    QTest::newRow("Save") << "Save" << QRect(74, 303, 80, 20) << "Save Data";
    QTest::newRow("Load") << "Load" << QRect(166, 303, 80, 20) << "Load Data";
    QTest::newRow("clear") << "clear" << QRect(166, 273, 80, 20) << "Clear";
    QTest::newRow("view") << "view" << QRect(73, 273, 80, 20) << "Viewer";
    // The three level bars start with width 0 because the sliders start at 0; the height of 15 is
    // already there.
    QTest::newRow("redrectangle") << "redrectangle" << QRect(43, 49, 0, 15) << "";
    QTest::newRow("bluerectangle") << "bluerectangle" << QRect(43, 115, 0, 15) << "";
    QTest::newRow("greenrectangle") << "greenrectangle" << QRect(43, 173, 0, 15) << "";
    QTest::newRow("insta") << "insta" << QRect(155, 243, 100, 20) << "Autoweave";
    QTest::newRow("aboutbutton") << "aboutbutton" << QRect(255, 273, 80, 20) << "About!";
    QTest::newRow("horscroll") << "horscroll" << QRect(195, 2, 227, 15) << "";
    QTest::newRow("verscroll") << "verscroll" << QRect(178, 5, 15, 227) << "";
    QTest::newRow("redslider") << "redslider" << QRect(43, 21, 128, 15) << "";
    QTest::newRow("blueslider") << "blueslider" << QRect(43, 84, 128, 15) << "";
    QTest::newRow("greenslider") << "greenslider" << QRect(43, 146, 128, 15) << "";
    QTest::newRow("currentcanvas") << "currentcanvas" << QRect(9, 195, 160, 30) << "";
    QTest::newRow("leftmain") << "leftmain" << QRect(209, 19, 200, 200) << "";
}

void tst_Editor::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    // findChild() also searches deeper levels, so the parent is checked separately to prove that
    // the control sits directly on the content widget.
    QWidget* control = editor->content()->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), editor->content());
    // A level bar is measured by the rectangle it draws, not by its widget geometry. For other
    // controls the cast gives null and the geometry is used.
    const auto* levelBar = qobject_cast<platform::FilledRect*>(control);
    QCOMPARE(levelBar ? levelBar->rectangle() : control->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
}

void tst_Editor::controlsStackInCreationOrder()
{
    // Later controls lie above earlier ones: the shadows under their captions, the marker
    // canvas above everything.
    const QStringList created = {"StaticText6",   "StaticText4",    "StaticText1", "StaticText2",
                                 "StaticText5",   "quit",           "StaticText3", "Save",
                                 "Load",          "clear",          "view",        "redrectangle",
                                 "bluerectangle", "greenrectangle", "insta",       "aboutbutton",
                                 "horscroll",     "verscroll",      "redslider",   "blueslider",
                                 "greenslider",   "currentcanvas",  "leftmain"};
    // Qt keeps a widget's children in stacking order, the last one on top, and raising or lowering
    // a child moves it in that list. Comparing the list therefore checks the stacking as well as
    // the creation order.
    QStringList stacking;
    for (QObject* child : editor->content()->children())
        if (created.contains(child->objectName())) stacking << child->objectName();
    QCOMPARE(stacking, created);
}

void tst_Editor::freshEditorShowsBlackDrawingWithMarker()
{
    const test::EditorControls ui(*editor);
    QCOMPARE(editor->windowTitle(), QString("Tessellux!"));
    QCOMPARE(editor->content()->size(), QSize(430, 335));
    // The lambda gives the expected colour for a column and row: the marker on dot 0, black on the
    // rest.
    QCOMPARE(wrongCells(*ui.leftmain, [](int c, int r) { return c == 0 && r == 0 ? red : black; }),
             QStringList());
    QVERIFY(penIsHome());
    for (platform::ScrollBar* bar :
         {ui.horscroll, ui.verscroll, ui.redslider, ui.greenslider, ui.blueslider})
        QCOMPARE(bar->value(), 0);
    QCOMPARE(ui.redrectangle->barWidth(), 0);
    // Grabbing the widget checks what is really drawn on screen, besides the canvas's own pixels.
    // A dot is 5 pixels wide, so (2, 2) is the middle of dot 0 and (7, 2) the middle of its right
    // neighbour. The mask drops the alpha byte that QImage::pixel() returns.
    const QImage screen = ui.leftmain->grab().toImage();
    QCOMPARE(screen.pixel(2, 2) & 0xffffff, red);
    QCOMPARE(screen.pixel(7, 2) & 0xffffff, black);
}

// Logs from inside the slider signals, because the order of the steps can't be seen once the move
// is over.
void tst_Editor::penMoveRunsItsStepsInOrder()
{
    const test::EditorControls ui(*editor);
    // Dots 0 and 2 get colours of their own so that the log can tell a dot's colour from the
    // marker. Setting the bar to 17 snaps it to 10, and 10 / 5 is column 2, hence dot 2.
    setDot(0, 1, 2, 3);
    setDot(2, 10, 20, 30);
    editor->askForGridRepaint();
    drainEvents();

    // Each slider handler runs nested, after the snap and with the pen on the new dot, and
    // before the marker: the dot then shows its own colour.
    QStringList log;
    // The new dot's 10, 20 and 30 all differ from what the sliders held, so each slider emits once
    // during the move.
    for (platform::ScrollBar* slider : {ui.redslider, ui.greenslider, ui.blueslider}) {
        connect(slider, &QAbstractSlider::valueChanged, this, [&ui, &log, slider] {
            log << QString("%1 bar=%2 pen=%3,%4 dot=%5 old=%6 new=%7")
                       .arg(slider->objectName())
                       .arg(ui.horscroll->value())
                       .arg(sketch().penX)
                       .arg(sketch().penY)
                       .arg(sketch().dotIndex)
                       .arg(int(cellIs(*ui.leftmain, 0, 0, packRgb(1, 2, 3))))
                       .arg(int(cellIs(*ui.leftmain, 10, 0, packRgb(10, 20, 30))));
        });
    }
    ui.horscroll->setValue(17);
    // The sliders are loaded red, blue, green, which is not the order they were connected in
    // above. bar=10 shows that the snap from 17 is done, old=1 that the left dot has lost its
    // marker, and new=1 that the marker is not yet on the new dot.
    QCOMPARE(log, QStringList({"redslider bar=10 pen=10,0 dot=2 old=1 new=1",
                               "blueslider bar=10 pen=10,0 dot=2 old=1 new=1",
                               "greenslider bar=10 pen=10,0 dot=2 old=1 new=1"}));
    // The marker goes on last, over the dot's own colour.
    QVERIFY(cellIs(*ui.leftmain, 10, 0, red));
    QVERIFY(cellIs(*ui.leftmain, 0, 0, packRgb(1, 2, 3)));
    QCOMPARE(ui.redrectangle->barWidth(), 5);
    QCOMPARE(ui.greenrectangle->barWidth(), 10);
    QCOMPARE(ui.bluerectangle->barWidth(), 15);
    // (80, 15) is the centre of the 160 by 30 swatch, well inside its frame.
    QCOMPARE(ui.currentcanvas->pixel(80, 15), packRgb(10, 20, 30));
}

// The index is column + rowStride * row with a stride of 41, one more than the 40 dots shown in a
// row. So y = 10 is row 2 and gives 2 * 41 = 82.
void tst_Editor::penBarsSnapToTheGrid_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("snapped");
    QTest::addColumn<int>("index");
    QTest::newRow("x 3 to 0") << false << 3 << 0 << 0;
    // A last digit of 5 is kept, as is 0; otherwise the last digit is dropped. So 17 falls to 10
    // although 15 is nearer, and 194 falls to 190.
    QTest::newRow("x 17 to 10, not 15") << false << 17 << 10 << 2;
    QTest::newRow("x 15 kept") << false << 15 << 15 << 3;
    QTest::newRow("x 194 to 190") << false << 194 << 190 << 38;
    QTest::newRow("x 195 kept") << false << 195 << 195 << 39;
    QTest::newRow("y 17 to 10") << true << 17 << 10 << 82;
    // 195 is row 39, the last one, so the index is 39 * 41 = 1599.
    QTest::newRow("y 195 last row") << true << 195 << 195 << 39 * rowStride;
}

void tst_Editor::penBarsSnapToTheGrid()
{
    const test::EditorControls ui(*editor);
    QFETCH(bool, vertical);
    QFETCH(int, set);
    QFETCH(int, snapped);
    QFETCH(int, index);
    platform::ScrollBar* bar = vertical ? ui.verscroll : ui.horscroll;
    bar->setValue(set);
    QCOMPARE(bar->value(), snapped);
    // The pen must take the snapped value, not the one that was set, or the bar and the marker
    // would drift apart.
    QCOMPARE(vertical ? sketch().penY : sketch().penX, snapped);
    QCOMPARE(sketch().dotIndex, index);
}

// Setting a value snaps at once, but a drag has to leave the thumb free until it is let go.
void tst_Editor::draggedThumbSnapsOnRelease()
{
    const test::EditorControls ui(*editor);
    // Becomes true if the pen leaves column 0 while the thumb is still being dragged; the move may
    // only happen on release.
    bool movedDuringDrag = false;
    const int released = test::dragThumb(
        *ui.horscroll, [](int position) { return position % 10 > 5; },
        [&] { movedDuringDrag |= sketch().penX != 0; });
    QVERIFY(released % 10 > 5);
    QVERIFY(!movedDuringDrag);
    // The release point ends in 6 to 9, where dropping to a multiple of ten differs from dropping
    // to a multiple of five: 47 must give 40, not 45.
    QCOMPARE(ui.horscroll->value(), released - released % 10);
    QCOMPARE(sketch().penX, released - released % 10);
    // The pen is still on row 0, so the index is just the column, penX / 5.
    QCOMPARE(sketch().dotIndex, sketch().penX / 5);
}

void tst_Editor::arrowClicksMoveThePen_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("index");
    QTest::newRow("right arrow") << false << 1;
    // One row down is 41 entries further on, not 40.
    QTest::newRow("down arrow") << true << 41;
}

void tst_Editor::arrowClicksMoveThePen()
{
    const test::EditorControls ui(*editor);
    QFETCH(bool, vertical);
    QFETCH(int, index);
    // Written before the click, so the sliders can only get these values by the move loading the
    // dot.
    setDot(index, 40, 50, 60);
    test::clickPart(vertical ? *ui.verscroll : *ui.horscroll, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(sketch().dotIndex, index);
    QCOMPARE(vertical ? sketch().penY : sketch().penX, 5);
    const int x = vertical ? 0 : 5;
    const int y = vertical ? 5 : 0;
    QVERIFY(cellIs(*ui.leftmain, x, y, red));
    QVERIFY(cellIs(*ui.leftmain, 0, 0, black));
    QCOMPARE(ui.redslider->value(), 40);
    QCOMPARE(ui.greenslider->value(), 50);
    QCOMPARE(ui.blueslider->value(), 60);
}

// At 195 the arrow can't raise the value any further, so no change is signalled and the dot must
// not be loaded again.
void tst_Editor::arrowAtEndOfRangeRunsNothing()
{
    const test::EditorControls ui(*editor);
    ui.horscroll->setValue(195);
    // Had the handler run, it would load this into the slider.
    sketch().redPlane[sketch().dotIndex] = 77;
    test::clickPart(*ui.horscroll, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(ui.horscroll->value(), 195);
    QCOMPARE(ui.redslider->value(), 0);
}

void tst_Editor::settingBarToItsValueRunsNothing()
{
    const test::EditorControls ui(*editor);
    ui.verscroll->setValue(50);
    // Plants a green value in the dot at (0, 50) behind the slider's back. Setting the bar to 50
    // again must not load it. Stepping to column 1 finds a black dot, so the green slider stays at
    // 0 and stores nothing. Only the step back to column 0 loads the 33, which proves it was there
    // to be found.
    sketch().greenPlane[sketch().dotIndex] = 33;
    ui.verscroll->setValue(50);
    QCOMPARE(ui.greenslider->value(), 0);
    ui.horscroll->setValue(5);
    QCOMPARE(ui.greenslider->value(), 0);
    ui.horscroll->setValue(0);
    QCOMPARE(ui.greenslider->value(), 33);
}

void tst_Editor::movingOntoOutOfRangeDotLoadsNearerEnd()
{
    const test::EditorControls ui(*editor);
    // Red loads as 255 and green as 0, the nearer ends. Starting from 0, the red slider moves and
    // stores 255 over the 300. The green slider stays at 0, signals nothing and leaves the -20 in
    // place. Blue moves to 12 and stores the same 12.
    setDot(1, 300, -20, 12);
    ui.horscroll->setValue(5);
    QCOMPARE(ui.redslider->value(), 255);
    QCOMPARE(ui.greenslider->value(), 0);
    // Only a slider whose value changed stores back into the dot.
    QCOMPARE(sketch().redPlane[1], 255);
    QCOMPARE(sketch().greenPlane[1], -20);
    QCOMPARE(sketch().bluePlane[1], 12);
}

void tst_Editor::movingOntoSameColorRunsNoSliderHandler()
{
    const test::EditorControls ui(*editor);
    ui.redslider->setValue(50);
    // Dot 1 gets exactly what the sliders show after the line above, so the move has nothing to
    // change in them.
    setDot(1, 50, 0, 0);
    QSignalSpy changes(ui.redslider, &QAbstractSlider::valueChanged);
    ui.horscroll->setValue(5);
    QCOMPARE(changes.count(), 0);
    // Half of 50, left from the first change: the level bar keeps its width even though no slider
    // handler ran.
    QCOMPARE(ui.redrectangle->barWidth(), 25);
}

// The sliders are reloaded with the pen already on the new dot. If they stored into the dot being
// left, its 120 would be overwritten by the 0 of the black dot ahead.
void tst_Editor::movingAwayAndBackLeavesPlanesUnchanged()
{
    const test::EditorControls ui(*editor);
    ui.redslider->setValue(120);
    ui.blueslider->setValue(7);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    QCOMPARE(ui.redslider->value(), 0);
    QVERIFY(cellIs(*ui.leftmain, 0, 0, packRgb(120, 0, 7)));
    // The way back passes (0, 50), while the way out passed (100, 0), so two different corner dots
    // are crossed and must both stay black.
    ui.horscroll->setValue(0);
    ui.verscroll->setValue(0);
    QCOMPARE(ui.redslider->value(), 120);
    QCOMPARE(ui.blueslider->value(), 7);
    // Goes through the indexes in order, so the spare entries between rows are checked along with
    // the dots that show.
    for (int i = 0; i <= lastDot; ++i) {
        if (i == 0) continue;
        QCOMPARE(dotColor(i), black);
    }
    QCOMPARE(dotColor(0), packRgb(120, 0, 7));
}

void tst_Editor::draggingRedSliderMixesThePenDot()
{
    const test::EditorControls ui(*editor);
    // Collects the colour of dot 0 at each step of the drag. Red is the top byte and green and
    // blue are 0, so rising red means rising numbers and the list must come out sorted.
    QList<Rgb> shades;
    test::dragThumb(
        *ui.redslider, [](int position) { return position == 255; },
        [&] { shades << ui.leftmain->pixel(2, 2); });
    QCOMPARE(sketch().redPlane[0], 255);
    // 255 / 2 in whole numbers.
    QCOMPARE(ui.redrectangle->barWidth(), 127);
    QVERIFY(cellIs(*ui.leftmain, 0, 0, red));
    QCOMPARE(ui.currentcanvas->pixel(5, 5), red);
    // Many samples, the first below half red, show that the dot is repainted during the drag and
    // not just at its end.
    QVERIFY(shades.size() > 10);
    QVERIFY(std::is_sorted(shades.begin(), shades.end()));
    QVERIFY(shades.front() < 0x800000);
}

void tst_Editor::trackClickIsClampedToTheRange()
{
    const test::EditorControls ui(*editor);
    // Five below the end, so a page step up reaches the limit; the value has to stop at 255, and
    // the plane must receive that same value.
    ui.greenslider->setValue(250);
    test::clickPart(*ui.greenslider, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(ui.greenslider->value(), 255);
    QCOMPARE(sketch().greenPlane[0], 255);
}

void tst_Editor::levelBarShowsHalfTheValue()
{
    const test::EditorControls ui(*editor);
    // The bar is first drawn 127 pixels wide and then shrinks to 100. The pixels it gives up, such
    // as x = 160, must go back to the background.
    ui.redslider->setValue(255);
    ui.redslider->setValue(200);
    drainEvents();
    const QImage screen = editor->content()->grab().toImage();
    auto at = [&](int x, int y) { return screen.pixel(x, y) & 0xffffff; };
    // (200, 60) lies between the vertical bar, which ends before x = 193, and the canvas, which
    // starts at 209, so no control covers it.
    const Rgb background = at(200, 60);
    // 100 pixels from x = 43: a black border around pure red.
    QCOMPARE(at(43, 49), black);
    QCOMPARE(at(44, 50), red);
    QCOMPARE(at(141, 62), red);
    // The right border is at 43 + 100 - 1 = 142 and the bottom border at 49 + 15 - 1 = 63.
    QCOMPARE(at(142, 56), black);
    QCOMPARE(at(43, 63), black);
    QCOMPARE(at(143, 56), background);
    QCOMPARE(at(160, 56), background);
    QCOMPARE(ui.redrectangle->barWidth(), 100);
}

// A slider handler replaces one colour and takes the other two from the planes. Building the dot
// from the three sliders would give (40, 0, 0) here.
void tst_Editor::sliderColorComesFromThePlanes()
{
    const test::EditorControls ui(*editor);
    // The other sliders show 0, yet the dot keeps its stored green and blue.
    setDot(0, 0, 80, 90);
    ui.redslider->setValue(40);
    QVERIFY(cellIs(*ui.leftmain, 0, 0, packRgb(40, 80, 90)));
    QCOMPARE(ui.currentcanvas->pixel(80, 15), packRgb(40, 80, 90));
}

void tst_Editor::gridRepaintPaintsEveryDotClamped()
{
    // c * 8 passes 255 from column 32 on (32 * 8 = 256), rows do the same for green, and a blue of
    // 300 is too high in each dot.
    for (int r = 0; r < gridSide; ++r)
        for (int c = 0; c < gridSide; ++c) setDot(c + rowStride * r, c * 8, r * 8, 300);
    // Adds a value below 0, which the loop doesn't produce.
    setDot(rowStride + 1, 300, -20, 5);
    editor->askForGridRepaint();
    drainEvents();
    QCOMPARE(wrongCells(*test::ui(editor).leftmain,
                        [](int c, int r) {
                            if (c == 0 && r == 0) return red;
                            if (c == 1 && r == 1) return packRgb(255, 0, 5);
                            return packRgb(c * 8, r * 8, 255);
                        }),
             QStringList());
    // Clamping is for painting only: the planes keep the values they were given.
    QCOMPARE(sketch().redPlane[rowStride + 1], 300);
    QCOMPARE(sketch().greenPlane[rowStride + 1], -20);
    QVERIFY(penIsHome());
}

// A row takes 41 entries but shows 40, so the entry at column 40 belongs to no dot. A repaint that
// walked the planes without skipping it would shift the following rows and let the odd colour
// show.
void tst_Editor::entry40NeverShows()
{
    for (int i = 0; i <= lastDot; ++i) setDot(i, 255, 255, 255);
    setDot(40, 0, 0, 0);
    // Stops before the last row, where the index would be 39 * 41 + 40 = 1639, one past the last
    // visible dot at 1638.
    for (int r = 0; r < gridSide - 1; ++r) setDot(rowStride * r + 40, 1, 2, 3);
    editor->askForGridRepaint();
    drainEvents();
    QCOMPARE(wrongCells(*test::ui(editor).leftmain,
                        [](int c, int r) { return c == 0 && r == 0 ? red : Rgb(0xffffff); }),
             QStringList());
}

// Asking for a grid repaint only queues it. The pen and the canvas must be untouched until the
// events are drained.
void tst_Editor::gridRepaintRunsAfterTheCommand()
{
    const test::EditorControls ui(*editor);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    setDot(0, 9, 9, 9);
    editor->askForGridRepaint();
    QCOMPARE(sketch().penX, 100);
    QVERIFY(cellIs(*ui.leftmain, 0, 0, black));
    drainEvents();
    // The queued repaint also sends the pen home, so dot 0 shows the marker instead of its new
    // colour and the dot at (100, 50) loses it.
    QVERIFY(penIsHome());
    QVERIFY(cellIs(*ui.leftmain, 0, 0, red));
    QVERIFY(cellIs(*ui.leftmain, 100, 50, black));
}

void tst_Editor::swatchRepaintFramesThePenDot()
{
    const test::EditorControls ui(*editor);
    ui.redslider->setValue(200);
    // Painting the whole swatch white first makes a pixel that the repaint misses stand out, as
    // neither the frame nor the dot's colour is white.
    ui.currentcanvas->setDrawColor(0xffffff);
    ui.currentcanvas->fillRect(0, 0, 160, 30);
    ui.currentcanvas->requestHandlerRepaint();
    drainEvents();
    const platform::Canvas& swatch = *ui.currentcanvas;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 160; ++x) {
            // A black frame 5 pixels wide leaves 150 by 20 pixels for the dot's colour.
            const bool inside = x >= 5 && x < 155 && y >= 5 && y < 25;
            QCOMPARE(swatch.pixel(x, y), inside ? packRgb(200, 0, 0) : black);
        }
    }
}

// A repaint caused by hiding and showing the window must leave the pen where it is, unlike
// askForGridRepaint(), which sends it home.
void tst_Editor::uncoveringKeepsPenMarkerAndBarsInStep()
{
    const test::EditorControls ui(*editor);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    editor->hide();
    editor->show();
    editor->repaint();
    drainEvents();
    QCOMPARE(sketch().penX, 100);
    QCOMPARE(sketch().penY, 50);
    QCOMPARE(sketch().dotIndex, dotIndexAt(100, 50));
    QCOMPARE(ui.horscroll->value(), 100);
    const QImage screen = ui.leftmain->grab().toImage();
    // (102, 52) is the middle of the pen's dot; (2, 2) is in dot 0, which would be red had the pen
    // gone home.
    QCOMPARE(screen.pixel(102, 52) & 0xffffff, red);
    QCOMPARE(screen.pixel(2, 2) & 0xffffff, black);
}

// The moc output is included after this because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
