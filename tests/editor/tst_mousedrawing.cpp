/*
 * Drives the editing canvas with scripted mouse strokes, and the pen bars with arrow keys, then
 * checks which dots took the carried colour. A press only moves the pen to its cell; the drag
 * after it lays down the colour the swatch showed before the press, in the pressed cell too, while
 * a right drag lays down black. Colours go in through the bars and sliders, so verifyCarried()
 * compares planes, canvas, sliders, level bars and swatch after a stroke. Script positions are
 * canvas pixels, with 5 pixels to a cell, while the pen is given as the cell's top left pixel.
 */
#include "colours.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "pointersupport.h"
#include "servicesoverride.h"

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

// The drawing as text, one string a row: X where a dot has the colour, _ elsewhere.
QStringList planePicture(Rgb color)
{
    // Built from the planes, not from the canvas, so it shows what was stored. Only the 40 visible
    // columns are read; the 41st entry of a row is left out.
    QStringList picture;
    for (int r = 0; r < gridSide; ++r) {
        QString row;
        for (int c = 0; c < gridSide; ++c) row += dotColor(c + rowStride * r) == color ? 'X' : '_';
        picture << row;
    }
    return picture;
}

// A picture given by its first rows and columns, the rest of the grid empty.
QStringList padded(QStringList rows, int firstRow = 0)
{
    // The empty rows must go in before the filling below, which stops at gridSide. Two rows given
    // with firstRow 38 then end up as rows 38 and 39 of exactly 40.
    for (int i = 0; i < firstRow; ++i) rows.prepend({});
    while (rows.size() < gridSide) rows << QString();
    // Turns the empty strings into full rows of underscores and fills up short ones, so that they
    // compare equal to planePicture().
    for (QString& row : rows) row = row.leftJustified(gridSide, '_');
    return rows;
}

}  // namespace

// Drawing on the editing canvas with the mouse, and its keyboard form.
class tst_MouseDrawing : public QObject {
    Q_OBJECT

private slots:
    // A failure here keeps the test body from running, so the tests may use editor unchecked.
    void init() { QVERIFY((editor = test::freshEditor())); }

    void pressMovesThePenToTheCell_data();
    void pressMovesThePenToTheCell();
    void pressSetsTheVerticalBarFirst();
    void pressesThatChangeNothing_data();
    void pressesThatChangeNothing();
    void dragPaintsTheCellsThePointerCrosses_data();
    void dragPaintsTheCellsThePointerCrosses();
    void carriedColorGoesInThroughTheSliders_data();
    void carriedColorGoesInThroughTheSliders();
    void dragPaintsTheColorTheSwatchShowed_data();
    void dragPaintsTheColorTheSwatchShowed();
    void shiftArrowCarriesTheColorOfTheDotItLeaves_data();
    void shiftArrowCarriesTheColorOfTheDotItLeaves();
    void pointerOverTheDrawingIsACrosshair();

private:
    // Sets y before x, as a press on the canvas does. The dot at the old x and the new y is passed
    // on the way and loaded into the sliders, so a value out of range there may be clamped and
    // stored back.
    void movePenWithTheBars(int x, int y)
    {
        test::ui(editor).verscroll->setValue(y);
        test::ui(editor).horscroll->setValue(x);
    }
    // After a stroke that carried the colour: the sliders, level bars and swatch show it, and
    // the canvas shows every dot in its stored colour but the pen's, which shows the marker
    // when the last step ran no slider handler.
    void verifyCarried(Rgb carried, QPoint pen, bool markerShows);

    launch2* editor = nullptr;
};

// Expects the last dot of the stroke to be the pen's dot and to hold the carried colour, since
// sliders and swatch follow the pen.
void tst_MouseDrawing::verifyCarried(Rgb carried, QPoint pen, bool markerShows)
{
    const test::EditorControls ui(*editor);
    QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
    QCOMPARE(QPoint(ui.horscroll->value(), ui.verscroll->value()), pen);
    QCOMPARE(sketch().dotIndex, dotIndexAt(pen.x(), pen.y()));
    // Splits 0xRRGGBB: packRgb(10, 200, 30) is 0x0AC81E and gives back 10, 200 and 30. Red needs
    // no mask because nothing lies above it.
    const int r = int(carried >> 16), g = int(carried >> 8 & 0xff), b = int(carried & 0xff);
    QCOMPARE(ui.redslider->value(), r);
    QCOMPARE(ui.greenslider->value(), g);
    QCOMPARE(ui.blueslider->value(), b);
    // Level bars show half the value in whole pixels, so 10, 200 and 30 give 5, 100 and 15.
    QCOMPARE(ui.redrectangle->barWidth(), r / 2);
    QCOMPARE(ui.greenrectangle->barWidth(), g / 2);
    QCOMPARE(ui.bluerectangle->barWidth(), b / 2);
    QCOMPARE(ui.currentcanvas->pixel(80, 15), carried);
    // The expected colours come from the planes, so this finds a dot that was stored but not
    // painted, or painted but not stored, anywhere on the grid.
    QCOMPARE(wrongCells(*ui.leftmain,
                        [&](int c, int r) {
                            // The pen is in pixels and the lambda gets cells, hence the factor 5.
                            const bool onPen = QPoint(5 * c, 5 * r) == pen;
                            return onPen && markerShows ? red : dotColor(c + rowStride * r);
                        }),
             QStringList());
}

void tst_MouseDrawing::pressMovesThePenToTheCell_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPoint>("pen");
    QTest::newRow("first pixel of the next dot") << QPointF(5, 0) << QPoint(5, 0);
    // 9.9 / 5 is 1.98, so the cell is 1 and the pen goes to 5. Cells give multiples of five, which
    // the bars keep without snapping further.
    QTest::newRow("last pixel of a dot") << QPointF(9.9, 9.9) << QPoint(5, 5);
    QTest::newRow("column 0 of row 1, index 41") << QPointF(2, 7) << QPoint(0, 5);
    QTest::newRow("right edge") << QPointF(199.9, 0) << QPoint(195, 0);
    QTest::newRow("bottom edge") << QPointF(0, 199) << QPoint(0, 195);
    // 39 + 39 * 41 = 1638, the last dot that shows.
    QTest::newRow("bottom-right corner, index 1638") << QPointF(199, 199) << QPoint(195, 195);
}

void tst_MouseDrawing::pressMovesThePenToTheCell()
{
    const test::EditorControls ui(*editor);
    QFETCH(QPointF, at);
    QFETCH(QPoint, pen);
    const int index = dotIndexAt(pen.x(), pen.y());
    // Gives the dot being left a colour of its own. It is not painted yet, so seeing it after the
    // press proves that the move redraws the old dot from the planes.
    setDot(0, 1, 2, 3);
    setDot(index, 40, 50, 60);
    const QString point = QString("%1,%2").arg(at.x()).arg(at.y());
    // Pressing and releasing at one point makes a click without a drag, so nothing is carried.
    test::runPointerScript(*ui.leftmain, "press " + point + "; release " + point);
    QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
    QCOMPARE(QPoint(ui.horscroll->value(), ui.verscroll->value()), pen);
    QCOMPARE(sketch().dotIndex, index);
    QCOMPARE(ui.redslider->value(), 40);
    QCOMPARE(ui.greenslider->value(), 50);
    QCOMPARE(ui.blueslider->value(), 60);
    // A press only moves the pen: the old dot shows its colour again, the new one the marker.
    QVERIFY(cellIs(*ui.leftmain, 0, 0, packRgb(1, 2, 3)));
    QVERIFY(cellIs(*ui.leftmain, pen.x(), pen.y(), red));
    // The marker is only on the canvas; the planes still hold the dot's colour.
    QCOMPARE(dotColor(index), packRgb(40, 50, 60));
}

void tst_MouseDrawing::pressSetsTheVerticalBarFirst()
{
    const test::EditorControls ui(*editor);
    movePenWithTheBars(100, 50);
    // Passed on the way, as the bars pass it: the slider clamps its red and stores it back.
    setDot(dotIndexAt(100, 150), 300, 0, 0);
    QStringList log;
    // Connected after the pen was placed, so the log holds only what the press causes.
    for (platform::ScrollBar* bar : {ui.horscroll, ui.verscroll})
        connect(bar, &QAbstractSlider::valueChanged, this, [&log, bar] {
            log << QString("%1 pen=%2,%3")
                       .arg(bar->objectName())
                       .arg(sketch().penX)
                       .arg(sketch().penY);
        });
    // (12, 152) is cell 2, 30, so the pen ends at (10, 150). The vertical bar goes from 50 to 150
    // while x is still 100, and only then does the horizontal bar go to 10.
    test::runPointerScript(*ui.leftmain, "press 12,152; release 12,152");
    QCOMPARE(log, QStringList({"verscroll pen=100,150", "horscroll pen=10,150"}));
    // The 300 became 255, so the dot on the way really was loaded.
    QCOMPARE(sketch().redPlane[dotIndexAt(100, 150)], 255);
}

// The pen waits at (50, 50), whose cell covers pixels 50 to 54 both ways.
void tst_MouseDrawing::pressesThatChangeNothing_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("on the pen's own cell") << "press 52,53; release 52,53";
    QTest::newRow("on the pen's own cell, dragged within it") << "press 50,50; move 54,54";
    // The 40 cells of 5 pixels end at 199, so 200 is the first pixel outside. A press out there
    // starts no stroke, even if the pointer is then dragged in.
    QTest::newRow("right of the cells, then dragged in")
        << "press 200,100; move 100,100; release 100,100";
    QTest::newRow("below the cells") << "press 100,200; move 100,100; release 100,100";
    // Cutting -0.5 down to a whole number would give 0 and hit column 0, so the sign has to be
    // looked at before rounding.
    QTest::newRow("a fraction left of the cells") << "press -0.5,3; move 3,3; release 3,3";
    QTest::newRow("above the cells") << "press 3,-1; move 3,3; release 3,3";
    QTest::newRow("with the right button") << "right 10,10; move 20,20";
}

void tst_MouseDrawing::pressesThatChangeNothing()
{
    const test::EditorControls ui(*editor);
    QFETCH(QString, script);
    // Neighbouring dots differ in red, so a stray store or repaint would show up.
    for (int i = 0; i <= lastDot; ++i) setDot(i, i % 256, 7, 9);
    editor->askForGridRepaint();
    drainEvents();
    // The pen is placed before the snapshot and the spies, so that this move is not counted as a
    // change.
    movePenWithTheBars(50, 50);
    const QImage before = ui.leftmain->image();
    // A QSignalSpy can't be copied or moved, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (platform::ScrollBar* bar :
         {ui.horscroll, ui.verscroll, ui.redslider, ui.greenslider, ui.blueslider})
        spies.push_back(std::make_unique<QSignalSpy>(bar, &QAbstractSlider::valueChanged));
    test::runPointerScript(*ui.leftmain, script);
    for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
    // Compares the whole canvas, marker included.
    QCOMPARE(ui.leftmain->image(), before);
    QCOMPARE(sketch().dotIndex, dotIndexAt(50, 50));
    for (int i = 0; i <= lastDot; ++i) QCOMPARE(dotColor(i), packRgb(i % 256, 7, 9));
}

// The pictures show the grid from its top left corner, with the pressed cell included. The pen is
// where the last painted cell starts.
void tst_MouseDrawing::dragPaintsTheCellsThePointerCrosses_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("painted");
    QTest::addColumn<QPoint>("pen");
    QTest::addColumn<bool>("markerShows");
    // The points fall in cells 0, 1 and 2 of row 0 and then cell 2 of row 1, which is why the
    // second picture row has its X in the third place.
    QTest::newRow("cell by cell") << "press 2,2; move 7,2; move 12,2; move 12,7; release 12,7"
                                  << padded({"XXX", "__X"}) << QPoint(10, 5) << false;
    // One move from cell 0, 0 to cell 7, 7 (37 / 5 is 7) must fill the six cells between them.
    QTest::newRow("fast diagonal, no gaps")
        << "press 0,0; move 37,37; release 37,37"
        << padded({"X", "_X", "__X", "___X", "____X", "_____X", "______X", "_______X"})
        << QPoint(35, 35) << false;
    // (27, 12) is cell 5, 2, so six columns are spread over three rows, two cells in each.
    QTest::newRow("fast and shallow, no gaps")
        << "press 0,0; move 27,12; release 27,12" << padded({"XX", "__XX", "____XX"})
        << QPoint(25, 10) << false;
    // Out to the left along row 1, down outside, and back in along row 6.
    QTest::newRow("leaves the canvas and comes back")
        << "press 27,7; move 12,7; move -10,7; move -10,32; move 12,32; release 12,32"
        << padded({"", "XXXXXX", "", "", "", "", "XXX"}) << QPoint(10, 30) << false;
    // (192, 192) is cell 38, 38. The move past the corner still paints 39, 39, the last cell
    // before the edge, and the move after the release paints nothing.
    QTest::newRow("out past the corner and released there")
        << "press 192,192; move 250,250; release 250,250; move 150,150"
        << padded({QString(38, '_') + "X", QString(39, '_') + "X"}, 38) << QPoint(195, 195)
        << false;
    // Back onto a cell that already has the colour: no slider changes, the marker stays.
    QTest::newRow("back over its own cells") << "press 2,2; move 17,2; move 2,2; release 2,2"
                                             << padded({"XXXX"}) << QPoint(0, 0) << true;
}

void tst_MouseDrawing::dragPaintsTheCellsThePointerCrosses()
{
    QFETCH(QString, script);
    QFETCH(QStringList, painted);
    QFETCH(QPoint, pen);
    QFETCH(bool, markerShows);
    const Rgb carried = packRgb(10, 200, 30);
    // Takes the first point out of the script: "press 2,2; move 7,2" gives "press 2,2", then
    // "2,2", then the two numbers.
    const QStringList words = script.section(';', 0, 0).section(' ', 1).split(',');
    const GridCell pressed = cellAtPoint(words[0].toDouble(), words[1].toDouble());
    // The dot that will be pressed gets the colour, so the click further down has something to
    // pick up.
    setDot(pressed.column + rowStride * pressed.row, 10, 200, 30);
    editor->askForGridRepaint();
    // For rows that press in dot 0 the pen is already there and the click moves nothing, so the
    // swatch is repainted here to show the colour just written.
    test::ui(editor).currentcanvas->requestHandlerRepaint();
    drainEvents();
    // A click picks the pressed dot's colour up; the drag that follows lays it down.
    const QString click = script.section(';', 0, 0).trimmed().section(' ', 1);
    test::runPointerScript(*test::ui(editor).leftmain, "press " + click + "; release " + click);
    QCOMPARE(test::ui(editor).currentcanvas->pixel(80, 15), carried);
    // Starts with a second press on the dot the pen is now on, so the swatch already shows the
    // colour when the stroke begins.
    test::runPointerScript(*test::ui(editor).leftmain, script);
    // Compared before the screen checks, so a wrong path is reported as a picture of the grid.
    QCOMPARE(planePicture(carried), painted);
    verifyCarried(carried, pen, markerShows);
}

// Each column holds red, green and blue: the dot the colour is taken from, the next dot before the
// drag, and what that next dot must hold afterwards.
void tst_MouseDrawing::carriedColorGoesInThroughTheSliders_data()
{
    QTest::addColumn<QList<int>>("source");
    QTest::addColumn<QList<int>>("target");
    QTest::addColumn<QList<int>>("stored");
    QTest::newRow("a mixed colour")
        << QList<int>{10, 20, 30} << QList<int>{0, 0, 0} << QList<int>{10, 20, 30};
    // The sliders can show 300 and -20 only as 255 and 0, so those are carried. All three differ
    // from the target's 1, 2 and 3, so all three are stored.
    QTest::newRow("out of range, carried as it shows")
        << QList<int>{300, -20, 12} << QList<int>{1, 2, 3} << QList<int>{255, 0, 12};
    // The red slider stays at its end both times, so nothing stores into the entry.
    QTest::newRow("an entry beyond a slider's end stays")
        << QList<int>{255, 0, 0} << QList<int>{500, 7, 0} << QList<int>{500, 0, 0};
}

void tst_MouseDrawing::carriedColorGoesInThroughTheSliders()
{
    const test::EditorControls ui(*editor);
    QFETCH(QList<int>, source);
    QFETCH(QList<int>, target);
    QFETCH(QList<int>, stored);
    // The stroke goes from cell 3, 3 at (15, 15) to its right neighbour at (20, 15).
    const int into = dotIndexAt(20, 15);
    setDot(dotIndexAt(15, 15), source[0], source[1], source[2]);
    setDot(into, target[0], target[1], target[2]);
    editor->askForGridRepaint();
    drainEvents();
    QStringList handlers;
    for (platform::ScrollBar* slider : {ui.redslider, ui.greenslider, ui.blueslider})
        connect(slider, &QAbstractSlider::valueChanged, this, [&handlers, slider] {
            // The sliders also signal when the source dot is loaded; only changes made with the
            // pen on the target count here.
            if (sketch().dotIndex == dotIndexAt(20, 15)) handlers << slider->objectName();
        });
    // The first click picks the colour up. The second press finds the pen already there, and the
    // move to (22, 17) carries the colour into cell 4, 3.
    test::runPointerScript(*test::ui(editor).leftmain,
                           "press 17,17; release 17,17; press 17,17; move 22,17; release 22,17");
    QCOMPARE(
        QList<int>({sketch().redPlane[into], sketch().greenPlane[into], sketch().bluePlane[into]}),
        stored);
    // At least one handler must have run on the target, which shows that the colour comes in by
    // way of the sliders.
    QVERIFY(!handlers.isEmpty());
    // packRgb() takes the raw source values, so (300, -20, 12) is expected to show as (255, 0,
    // 12).
    verifyCarried(packRgb(source[0], source[1], source[2]), {20, 15}, false);
}

// "before" is a setup step and "painted" says which colour the stroke must lay down. "cells"
// lists, as column,row, each dot that must hold that colour at the end, including the one it was
// taken from.
void tst_MouseDrawing::dragPaintsTheColorTheSwatchShowed_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("painted");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QPoint>("pen");
    // Before each row the pen is at (50, 50) on dot 10,10, and every dot has a colour of its own.
    QTest::newRow("slider-mixed colour, then a drag elsewhere")
        << "mix 200,10,0"
        << "press 102,102; move 107,102; move 117,102; release 117,102"
        << "mixed"
        << "10,10 20,20 21,20 22,20 23,20" << QPoint(115, 100);
    // Setting a slider to -1 stops at its lower end, so this mixes pure red. The fast move from
    // cell 0, 0 to cell 2, 2 must also paint 1, 1.
    QTest::newRow("the Red slider raised, then a fast drag")
        << "mix 255,-1,-1"
        << "press 2,2; move 12,12; release 12,12"
        << "mixed"
        << "10,10 0,0 1,1 2,2" << QPoint(10, 10);
    // (62, 62) is cell 12, 12, which is listed because it keeps the colour that was picked from
    // it.
    QTest::newRow("a click picks up, a drag elsewhere lays it down")
        << "click 62,62"
        << "press 102,102; move 102,117; release 102,117"
        << "picked"
        << "12,12 20,20 20,21 20,22 20,23" << QPoint(100, 115);
    QTest::newRow("a click on the pen's own dot, then a drag from there")
        << "click 52,52"
        << "press 52,52; move 62,52; release 62,52"
        << "picked"
        << "10,10 11,10 12,10" << QPoint(60, 50);
    // Black is on no dot before the stroke, so the dots found are just those erased, the pressed
    // one included.
    QTest::newRow("right drag erases, diagonally without gaps")
        << ""
        << "right 102,102; rightmove 117,117; rightrelease 117,117"
        << "black"
        << "20,20 21,21 22,22 23,23" << QPoint(115, 115);
    // The mixed dot 10,10 is missing from the list: it holds the mixed colour, and the right
    // button lays down black whatever the swatch shows.
    QTest::newRow("right drag after a mix still erases")
        << "mix 200,10,0"
        << "right 102,102; rightmove 107,102; rightrelease 107,102"
        << "black"
        << "20,20 21,20" << QPoint(105, 100);
    // Without a drag the right button doesn't even move the pen.
    QTest::newRow("a right click only") << ""
                                        << "right 102,102; rightrelease 102,102"
                                        << "nothing"
                                        << "" << QPoint(50, 50);
    // The modal window has to block the whole stroke, so the pen stays at (50, 50) as well.
    QTest::newRow("a drag under a modal window") << "modal"
                                                 << "press 102,102; move 117,102; release 117,102"
                                                 << "nothing"
                                                 << "" << QPoint(50, 50);
    QTest::newRow("a right drag under a modal window")
        << "modal"
        << "right 102,102; rightmove 117,102; rightrelease 117,102"
        << "nothing"
        << "" << QPoint(50, 50);
}

void tst_MouseDrawing::dragPaintsTheColorTheSwatchShowed()
{
    QFETCH(QString, before);
    QFETCH(QString, script);
    QFETCH(QString, painted);
    QFETCH(QString, cells);
    QFETCH(QPoint, pen);
    // Every colour differs from black, from the marker and from every other dot's.
    for (int i = 0; i <= lastDot; ++i) setDot(i, i % 256, i / 256, 9);
    editor->askForGridRepaint();
    drainEvents();
    movePenWithTheBars(50, 50);

    // "mix 200,10,0" splits into the step and three numbers. An empty step matches none of the
    // branches below and leaves the drawing as it is.
    const QString step = before.section(' ', 0, 0);
    const QStringList values = before.section(' ', 1).split(',');
    Rgb carried = black;
    std::unique_ptr<platform::Window> modal;
    // Declared before the override whose callback refers to it, so it outlives that callback.
    int beeps = 0;
    std::optional<test::ServicesOverride> beeping;
    if (step == "mix") {
        // As the user drags each slider: its handler stores the value into the pen's dot.
        test::ui(editor).redslider->setValue(values[0].toInt());
        test::ui(editor).greenslider->setValue(values[1].toInt());
        test::ui(editor).blueslider->setValue(values[2].toInt());
        // Read back from the planes after all three sliders are set, so values the sliders clamped
        // are taken as they were stored.
        carried = dotColor(dotIndexAt(50, 50));
    } else if (step == "click") {
        test::runPointerScript(*test::ui(editor).leftmain,
                               "press " + values.join(',') + "; release " + values.join(','));
        const GridCell at = cellAtPoint(values[0].toDouble(), values[1].toDouble());
        // Taken from the dot's entry, then compared with the swatch below, so the click is shown
        // to have picked up the right colour.
        carried = dotColor(at.column + rowStride * at.row);
    } else if (step == "modal") {
        beeping.emplace().beep([&beeps] { ++beeps; });
        modal = std::make_unique<platform::Window>(
            platform::Window::Frame{.title = "modal",
                                    .contentSize = {100, 50},
                                    .kind = platform::Window::Kind::ModalDialog});
        modal->open();
        // Waits until the modal window is on screen, so that the script runs against an editor
        // that is already blocked.
        QVERIFY(QTest::qWaitForWindowExposed(modal.get()));
    }
    if (painted == "black") carried = black;
    // Checks the starting point: the stroke is to lay down what the swatch shows at this moment.
    if (painted == "picked" || painted == "mixed")
        QCOMPARE(test::ui(editor).currentcanvas->pixel(80, 15), carried);
    const QPoint penBefore(sketch().penX, sketch().penY);
    SketchState drawingBefore = sketch();
    const QImage screenBefore = test::ui(editor).leftmain->image();

    test::runPointerScript(*test::ui(editor).leftmain, script);

    // Ends the beep override as soon as the script has run, so that the count covers the stroke
    // alone.
    beeping.reset();
    if (painted == "nothing") {
        QCOMPARE(QPoint(sketch().penX, sketch().penY), penBefore);
        QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
        for (int i = 0; i <= lastDot; ++i)
            QCOMPARE(dotColor(i), packRgb(drawingBefore.redPlane[i], drawingBefore.greenPlane[i],
                                          drawingBefore.bluePlane[i]));
        QCOMPARE(test::ui(editor).leftmain->image(), screenBefore);
        // One beep for the whole stroke, not one each for press, move and release.
        if (modal) QCOMPARE(beeps, 1);
        return;
    }
    QStringList expected = cells.split(' ');
    QStringList found;
    // Looks through all the visible dots, so one painted by mistake turns up as an extra entry.
    for (int r = 0; r < gridSide; ++r)
        for (int c = 0; c < gridSide; ++c)
            if (dotColor(c + rowStride * r) == carried) found << QString("%1,%2").arg(c).arg(r);
    // The table lists dots in stroke order and the loops find them row by row, so both lists are
    // sorted before they are compared.
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
    verifyCarried(carried, pen, false);
}

// "S-" in front of a key stands for Shift. The bar is the one that gets the keys, and "painted"
// includes the starting dot, which keeps its colour.
void tst_MouseDrawing::shiftArrowCarriesTheColorOfTheDotItLeaves_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("painted");
    QTest::addColumn<QPoint>("pen");
    QTest::addColumn<bool>("markerShows");
    QTest::newRow("shift right twice on the x bar")
        << "horscroll" << QPoint(50, 50) << "S-Right S-Right"
        << "10,10 11,10 12,10" << QPoint(60, 50) << false;
    // With Shift the arrow's direction decides, not the bar that gets the key: Down moves the pen
    // down even on the horizontal bar.
    QTest::newRow("shift down on the x bar goes down") << "horscroll" << QPoint(50, 50) << "S-Down"
                                                       << "10,10 10,11" << QPoint(50, 55) << false;
    QTest::newRow("shift up and left on the y bar")
        << "verscroll" << QPoint(50, 50) << "S-Up S-Left"
        << "10,10 10,9 9,9" << QPoint(45, 45) << false;
    // Without Shift both keys act on the bar itself, so Down also moves x by 5: 50 becomes 55 and
    // then 60, while y stays at 50.
    QTest::newRow("plain arrows move without carrying")
        << "horscroll" << QPoint(50, 50) << "Right Down"
        << "10,10" << QPoint(60, 50) << true;
    // The pen is already in column 0, so there is no dot to carry into and the colour stays where
    // it was.
    QTest::newRow("at the edge nothing moves") << "verscroll" << QPoint(0, 50) << "S-Left"
                                               << "0,10" << QPoint(0, 50) << true;
    QTest::newRow("at the bottom-right corner nothing moves")
        << "horscroll" << QPoint(195, 195) << "S-Down S-Right"
        << "39,39" << QPoint(195, 195) << true;
}

void tst_MouseDrawing::shiftArrowCarriesTheColorOfTheDotItLeaves()
{
    QFETCH(QString, bar);
    QFETCH(QPoint, start);
    QFETCH(QString, keys);
    QFETCH(QString, painted);
    QFETCH(QPoint, pen);
    QFETCH(bool, markerShows);
    const Rgb carried = packRgb(90, 80, 70);
    // Written before the pen moves there, so that arriving loads the colour into the sliders,
    // ready to be carried.
    setDot(dotIndexAt(start.x(), start.y()), 90, 80, 70);
    movePenWithTheBars(start.x(), start.y());
    auto* focused = editor->content()->findChild<platform::ScrollBar*>(bar);
    for (const QString& key : keys.split(' ')) {
        const bool shifted = key.startsWith("S-");
        const QString name = shifted ? key.mid(2) : key;
        // A name that is not Right, Left or Up is sent as Down, so a misspelt key in the table
        // would not be reported.
        const Qt::Key code = name == "Right"  ? Qt::Key_Right
                             : name == "Left" ? Qt::Key_Left
                             : name == "Up"   ? Qt::Key_Up
                                              : Qt::Key_Down;
        QTest::keyClick(focused, code, shifted ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QStringList expected = painted.split(' ');
    QStringList cells;
    for (int r = 0; r < gridSide; ++r)
        for (int c = 0; c < gridSide; ++c)
            if (dotColor(c + rowStride * r) == carried) cells << QString("%1,%2").arg(c).arg(r);
    expected.sort();
    cells.sort();
    QCOMPARE(cells, expected);
    // Where nothing was carried the pen may be on a dot of another colour, as after the plain
    // arrows, so only its place and the marker are checked.
    if (markerShows) {
        QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
        QVERIFY(cellIs(*test::ui(editor).leftmain, pen.x(), pen.y(), red));
    } else {
        verifyCarried(carried, pen, false);
    }
}

// A widget without a cursor of its own shows its parent's. The arrow on the content widget and the
// swatch shows that the crosshair belongs to the drawing alone.
void tst_MouseDrawing::pointerOverTheDrawingIsACrosshair()
{
    const test::EditorControls ui(*editor);
    QCOMPARE(ui.leftmain->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(ui.currentcanvas->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(editor->content()->cursor().shape(), Qt::ArrowCursor);
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(tst_MouseDrawing)
#include "tst_mousedrawing.moc"
