#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "pointersupport.h"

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

constexpr Rgb black = 0x000000;
constexpr Rgb red = 0xff0000;

// The drawing as text, one string a row: X where a dot has the colour, _ elsewhere.
QStringList planePicture(Rgb color)
{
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
    for (int i = 0; i < firstRow; ++i) rows.prepend({});
    while (rows.size() < gridSide) rows << QString();
    for (QString& row : rows) row = row.leftJustified(gridSide, '_');
    return rows;
}

}  // namespace

class tst_Editor : public QObject {
    Q_OBJECT

private slots:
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

    void pressMovesThePenToTheCell_data();
    void pressMovesThePenToTheCell();
    void pressSetsTheVerticalBarFirst();
    void pressesThatChangeNothing_data();
    void pressesThatChangeNothing();
    void dragPaintsTheCellsThePointerCrosses_data();
    void dragPaintsTheCellsThePointerCrosses();
    void carriedColorGoesInThroughTheSliders_data();
    void carriedColorGoesInThroughTheSliders();
    void shiftArrowCarriesTheColorOfTheDotItLeaves_data();
    void shiftArrowCarriesTheColorOfTheDotItLeaves();
    void pointerOverTheDrawingIsACrosshair();

private:
    void movePenWithTheBars(int x, int y)
    {
        editor->verscroll->setValue(y);
        editor->horscroll->setValue(x);
    }
    // After a stroke that carried the colour: the sliders, level bars and swatch show it, and
    // the canvas shows every dot in its stored colour but the pen's, which shows the marker
    // when the last step ran no slider handler.
    void verifyCarried(Rgb carried, QPoint pen, bool markerShows);

    launch2* editor = nullptr;
};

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
    QWidget* control = editor->content()->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), editor->content());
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
    QStringList stacking;
    for (QObject* child : editor->content()->children())
        if (created.contains(child->objectName())) stacking << child->objectName();
    QCOMPARE(stacking, created);
}

void tst_Editor::freshEditorShowsBlackDrawingWithMarker()
{
    QCOMPARE(editor->windowTitle(), QString("Tessellux!"));
    QCOMPARE(editor->content()->size(), QSize(430, 335));
    QCOMPARE(
        wrongCells(*editor->leftmain, [](int c, int r) { return c == 0 && r == 0 ? red : black; }),
        QStringList());
    QVERIFY(penIsHome());
    for (platform::ScrollBar* bar : {editor->horscroll, editor->verscroll, editor->redslider,
                                     editor->greenslider, editor->blueslider})
        QCOMPARE(bar->value(), 0);
    QCOMPARE(editor->redrectangle->barWidth(), 0);
    const QImage screen = editor->leftmain->grab().toImage();
    QCOMPARE(screen.pixel(2, 2) & 0xffffff, red);
    QCOMPARE(screen.pixel(7, 2) & 0xffffff, black);
}

void tst_Editor::penMoveRunsItsStepsInOrder()
{
    setDot(0, 1, 2, 3);
    setDot(2, 10, 20, 30);
    editor->askForGridRepaint();
    drainEvents();

    // Each slider handler runs nested, after the snap and with the pen on the new dot, and
    // before the marker: the dot then shows its own colour.
    QStringList log;
    for (platform::ScrollBar* slider :
         {editor->redslider, editor->greenslider, editor->blueslider}) {
        connect(slider, &QAbstractSlider::valueChanged, this, [this, &log, slider] {
            log << QString("%1 bar=%2 pen=%3,%4 dot=%5 old=%6 new=%7")
                       .arg(slider->objectName())
                       .arg(editor->horscroll->value())
                       .arg(sketch().penX)
                       .arg(sketch().penY)
                       .arg(sketch().dotIndex)
                       .arg(int(cellIs(*editor->leftmain, 0, 0, packRgb(1, 2, 3))))
                       .arg(int(cellIs(*editor->leftmain, 10, 0, packRgb(10, 20, 30))));
        });
    }
    editor->horscroll->setValue(17);
    QCOMPARE(log, QStringList({"redslider bar=10 pen=10,0 dot=2 old=1 new=1",
                               "blueslider bar=10 pen=10,0 dot=2 old=1 new=1",
                               "greenslider bar=10 pen=10,0 dot=2 old=1 new=1"}));
    QVERIFY(cellIs(*editor->leftmain, 10, 0, red));
    QVERIFY(cellIs(*editor->leftmain, 0, 0, packRgb(1, 2, 3)));
    QCOMPARE(editor->redrectangle->barWidth(), 5);
    QCOMPARE(editor->greenrectangle->barWidth(), 10);
    QCOMPARE(editor->bluerectangle->barWidth(), 15);
    QCOMPARE(editor->currentcanvas->pixel(80, 15), packRgb(10, 20, 30));
}

void tst_Editor::penBarsSnapToTheGrid_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("snapped");
    QTest::addColumn<int>("index");
    QTest::newRow("x 3 to 0") << false << 3 << 0 << 0;
    QTest::newRow("x 17 to 10, not 15") << false << 17 << 10 << 2;
    QTest::newRow("x 15 kept") << false << 15 << 15 << 3;
    QTest::newRow("x 194 to 190") << false << 194 << 190 << 38;
    QTest::newRow("x 195 kept") << false << 195 << 195 << 39;
    QTest::newRow("y 17 to 10") << true << 17 << 10 << 82;
    QTest::newRow("y 195 last row") << true << 195 << 195 << 39 * rowStride;
}

void tst_Editor::penBarsSnapToTheGrid()
{
    QFETCH(bool, vertical);
    QFETCH(int, set);
    QFETCH(int, snapped);
    QFETCH(int, index);
    platform::ScrollBar* bar = vertical ? editor->verscroll : editor->horscroll;
    bar->setValue(set);
    QCOMPARE(bar->value(), snapped);
    QCOMPARE(vertical ? sketch().penY : sketch().penX, snapped);
    QCOMPARE(sketch().dotIndex, index);
}

void tst_Editor::draggedThumbSnapsOnRelease()
{
    bool movedDuringDrag = false;
    const int released = test::dragThumb(
        *editor->horscroll, [](int position) { return position % 10 > 5; },
        [&] { movedDuringDrag |= sketch().penX != 0; });
    QVERIFY(released % 10 > 5);
    QVERIFY(!movedDuringDrag);
    QCOMPARE(editor->horscroll->value(), released - released % 10);
    QCOMPARE(sketch().penX, released - released % 10);
    QCOMPARE(sketch().dotIndex, sketch().penX / 5);
}

void tst_Editor::arrowClicksMoveThePen_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("index");
    QTest::newRow("right arrow") << false << 1;
    QTest::newRow("down arrow") << true << 41;
}

void tst_Editor::arrowClicksMoveThePen()
{
    QFETCH(bool, vertical);
    QFETCH(int, index);
    setDot(index, 40, 50, 60);
    test::clickPart(vertical ? *editor->verscroll : *editor->horscroll,
                    QStyle::SC_ScrollBarAddLine);
    QCOMPARE(sketch().dotIndex, index);
    QCOMPARE(vertical ? sketch().penY : sketch().penX, 5);
    const int x = vertical ? 0 : 5;
    const int y = vertical ? 5 : 0;
    QVERIFY(cellIs(*editor->leftmain, x, y, red));
    QVERIFY(cellIs(*editor->leftmain, 0, 0, black));
    QCOMPARE(editor->redslider->value(), 40);
    QCOMPARE(editor->greenslider->value(), 50);
    QCOMPARE(editor->blueslider->value(), 60);
}

void tst_Editor::arrowAtEndOfRangeRunsNothing()
{
    editor->horscroll->setValue(195);
    // Had the handler run, it would load this into the slider.
    sketch().redPlane[sketch().dotIndex] = 77;
    test::clickPart(*editor->horscroll, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(editor->horscroll->value(), 195);
    QCOMPARE(editor->redslider->value(), 0);
}

void tst_Editor::settingBarToItsValueRunsNothing()
{
    editor->verscroll->setValue(50);
    sketch().greenPlane[sketch().dotIndex] = 33;
    editor->verscroll->setValue(50);
    QCOMPARE(editor->greenslider->value(), 0);
    editor->horscroll->setValue(5);
    QCOMPARE(editor->greenslider->value(), 0);
    editor->horscroll->setValue(0);
    QCOMPARE(editor->greenslider->value(), 33);
}

void tst_Editor::movingOntoOutOfRangeDotLoadsNearerEnd()
{
    setDot(1, 300, -20, 12);
    editor->horscroll->setValue(5);
    QCOMPARE(editor->redslider->value(), 255);
    QCOMPARE(editor->greenslider->value(), 0);
    // Only a slider whose value changed stores back into the dot.
    QCOMPARE(sketch().redPlane[1], 255);
    QCOMPARE(sketch().greenPlane[1], -20);
    QCOMPARE(sketch().bluePlane[1], 12);
}

void tst_Editor::movingOntoSameColorRunsNoSliderHandler()
{
    editor->redslider->setValue(50);
    setDot(1, 50, 0, 0);
    QSignalSpy changes(editor->redslider, &QAbstractSlider::valueChanged);
    editor->horscroll->setValue(5);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(editor->redrectangle->barWidth(), 25);
}

void tst_Editor::movingAwayAndBackLeavesPlanesUnchanged()
{
    editor->redslider->setValue(120);
    editor->blueslider->setValue(7);
    editor->horscroll->setValue(100);
    editor->verscroll->setValue(50);
    QCOMPARE(editor->redslider->value(), 0);
    QVERIFY(cellIs(*editor->leftmain, 0, 0, packRgb(120, 0, 7)));
    editor->horscroll->setValue(0);
    editor->verscroll->setValue(0);
    QCOMPARE(editor->redslider->value(), 120);
    QCOMPARE(editor->blueslider->value(), 7);
    for (int i = 0; i <= lastDot; ++i) {
        if (i == 0) continue;
        QCOMPARE(dotColor(i), black);
    }
    QCOMPARE(dotColor(0), packRgb(120, 0, 7));
}

void tst_Editor::draggingRedSliderMixesThePenDot()
{
    QList<Rgb> shades;
    test::dragThumb(
        *editor->redslider, [](int position) { return position == 255; },
        [&] { shades << editor->leftmain->pixel(2, 2); });
    QCOMPARE(sketch().redPlane[0], 255);
    QCOMPARE(editor->redrectangle->barWidth(), 127);
    QVERIFY(cellIs(*editor->leftmain, 0, 0, red));
    QCOMPARE(editor->currentcanvas->pixel(5, 5), red);
    QVERIFY(shades.size() > 10);
    QVERIFY(std::is_sorted(shades.begin(), shades.end()));
    QVERIFY(shades.front() < 0x800000);
}

void tst_Editor::trackClickIsClampedToTheRange()
{
    editor->greenslider->setValue(250);
    test::clickPart(*editor->greenslider, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(editor->greenslider->value(), 255);
    QCOMPARE(sketch().greenPlane[0], 255);
}

void tst_Editor::levelBarShowsHalfTheValue()
{
    editor->redslider->setValue(255);
    editor->redslider->setValue(200);
    drainEvents();
    const QImage screen = editor->content()->grab().toImage();
    auto at = [&](int x, int y) { return screen.pixel(x, y) & 0xffffff; };
    const Rgb background = at(200, 60);
    // 100 pixels from x = 43: a black border around pure red.
    QCOMPARE(at(43, 49), black);
    QCOMPARE(at(44, 50), red);
    QCOMPARE(at(141, 62), red);
    QCOMPARE(at(142, 56), black);
    QCOMPARE(at(43, 63), black);
    QCOMPARE(at(143, 56), background);
    QCOMPARE(at(160, 56), background);
    QCOMPARE(editor->redrectangle->barWidth(), 100);
}

void tst_Editor::sliderColorComesFromThePlanes()
{
    // The other sliders show 0, yet the dot keeps its stored green and blue.
    setDot(0, 0, 80, 90);
    editor->redslider->setValue(40);
    QVERIFY(cellIs(*editor->leftmain, 0, 0, packRgb(40, 80, 90)));
    QCOMPARE(editor->currentcanvas->pixel(80, 15), packRgb(40, 80, 90));
}

void tst_Editor::gridRepaintPaintsEveryDotClamped()
{
    for (int r = 0; r < gridSide; ++r)
        for (int c = 0; c < gridSide; ++c) setDot(c + rowStride * r, c * 8, r * 8, 300);
    setDot(rowStride + 1, 300, -20, 5);
    editor->askForGridRepaint();
    drainEvents();
    QCOMPARE(wrongCells(*editor->leftmain,
                        [](int c, int r) {
                            if (c == 0 && r == 0) return red;
                            if (c == 1 && r == 1) return packRgb(255, 0, 5);
                            return packRgb(c * 8, r * 8, 255);
                        }),
             QStringList());
    QCOMPARE(sketch().redPlane[rowStride + 1], 300);
    QCOMPARE(sketch().greenPlane[rowStride + 1], -20);
    QVERIFY(penIsHome());
}

void tst_Editor::entry40NeverShows()
{
    for (int i = 0; i <= lastDot; ++i) setDot(i, 255, 255, 255);
    setDot(40, 0, 0, 0);
    for (int r = 0; r < gridSide - 1; ++r) setDot(rowStride * r + 40, 1, 2, 3);
    editor->askForGridRepaint();
    drainEvents();
    QCOMPARE(wrongCells(*editor->leftmain,
                        [](int c, int r) { return c == 0 && r == 0 ? red : Rgb(0xffffff); }),
             QStringList());
}

void tst_Editor::gridRepaintRunsAfterTheCommand()
{
    editor->horscroll->setValue(100);
    editor->verscroll->setValue(50);
    setDot(0, 9, 9, 9);
    editor->askForGridRepaint();
    QCOMPARE(sketch().penX, 100);
    QVERIFY(cellIs(*editor->leftmain, 0, 0, black));
    drainEvents();
    QVERIFY(penIsHome());
    QVERIFY(cellIs(*editor->leftmain, 0, 0, red));
    QVERIFY(cellIs(*editor->leftmain, 100, 50, black));
}

void tst_Editor::swatchRepaintFramesThePenDot()
{
    editor->redslider->setValue(200);
    editor->currentcanvas->setDrawColor(0xffffff);
    editor->currentcanvas->fillRect(0, 0, 160, 30);
    editor->currentcanvas->requestHandlerRepaint();
    drainEvents();
    const platform::Canvas& swatch = *editor->currentcanvas;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 160; ++x) {
            const bool inside = x >= 5 && x < 155 && y >= 5 && y < 25;
            QCOMPARE(swatch.pixel(x, y), inside ? packRgb(200, 0, 0) : black);
        }
    }
}

void tst_Editor::uncoveringKeepsPenMarkerAndBarsInStep()
{
    editor->horscroll->setValue(100);
    editor->verscroll->setValue(50);
    editor->hide();
    editor->show();
    editor->repaint();
    drainEvents();
    QCOMPARE(sketch().penX, 100);
    QCOMPARE(sketch().penY, 50);
    QCOMPARE(sketch().dotIndex, dotIndexAt(100, 50));
    QCOMPARE(editor->horscroll->value(), 100);
    const QImage screen = editor->leftmain->grab().toImage();
    QCOMPARE(screen.pixel(102, 52) & 0xffffff, red);
    QCOMPARE(screen.pixel(2, 2) & 0xffffff, black);
}

void tst_Editor::verifyCarried(Rgb carried, QPoint pen, bool markerShows)
{
    QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
    QCOMPARE(QPoint(editor->horscroll->value(), editor->verscroll->value()), pen);
    QCOMPARE(sketch().dotIndex, dotIndexAt(pen.x(), pen.y()));
    const int r = int(carried >> 16), g = int(carried >> 8 & 0xff), b = int(carried & 0xff);
    QCOMPARE(editor->redslider->value(), r);
    QCOMPARE(editor->greenslider->value(), g);
    QCOMPARE(editor->blueslider->value(), b);
    QCOMPARE(editor->redrectangle->barWidth(), r / 2);
    QCOMPARE(editor->greenrectangle->barWidth(), g / 2);
    QCOMPARE(editor->bluerectangle->barWidth(), b / 2);
    QCOMPARE(editor->currentcanvas->pixel(80, 15), carried);
    QCOMPARE(wrongCells(*editor->leftmain,
                        [&](int c, int r) {
                            const bool onPen = QPoint(5 * c, 5 * r) == pen;
                            return onPen && markerShows ? red : dotColor(c + rowStride * r);
                        }),
             QStringList());
}

void tst_Editor::pressMovesThePenToTheCell_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPoint>("pen");
    QTest::newRow("first pixel of the next dot") << QPointF(5, 0) << QPoint(5, 0);
    QTest::newRow("last pixel of a dot") << QPointF(9.9, 9.9) << QPoint(5, 5);
    QTest::newRow("column 0 of row 1, index 41") << QPointF(2, 7) << QPoint(0, 5);
    QTest::newRow("right edge") << QPointF(199.9, 0) << QPoint(195, 0);
    QTest::newRow("bottom edge") << QPointF(0, 199) << QPoint(0, 195);
    QTest::newRow("bottom-right corner, index 1638") << QPointF(199, 199) << QPoint(195, 195);
}

void tst_Editor::pressMovesThePenToTheCell()
{
    QFETCH(QPointF, at);
    QFETCH(QPoint, pen);
    const int index = dotIndexAt(pen.x(), pen.y());
    setDot(0, 1, 2, 3);
    setDot(index, 40, 50, 60);
    const QString point = QString("%1,%2").arg(at.x()).arg(at.y());
    test::runPointerScript(*editor->leftmain, "press " + point + "; release " + point);
    QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
    QCOMPARE(QPoint(editor->horscroll->value(), editor->verscroll->value()), pen);
    QCOMPARE(sketch().dotIndex, index);
    QCOMPARE(editor->redslider->value(), 40);
    QCOMPARE(editor->greenslider->value(), 50);
    QCOMPARE(editor->blueslider->value(), 60);
    // A press only moves the pen: the old dot shows its colour again, the new one the marker.
    QVERIFY(cellIs(*editor->leftmain, 0, 0, packRgb(1, 2, 3)));
    QVERIFY(cellIs(*editor->leftmain, pen.x(), pen.y(), red));
    QCOMPARE(dotColor(index), packRgb(40, 50, 60));
}

void tst_Editor::pressSetsTheVerticalBarFirst()
{
    movePenWithTheBars(100, 50);
    // Passed on the way, as the bars pass it: the slider clamps its red and stores it back.
    setDot(dotIndexAt(100, 150), 300, 0, 0);
    QStringList log;
    for (platform::ScrollBar* bar : {editor->horscroll, editor->verscroll})
        connect(bar, &QAbstractSlider::valueChanged, this, [&log, bar] {
            log << QString("%1 pen=%2,%3")
                       .arg(bar->objectName())
                       .arg(sketch().penX)
                       .arg(sketch().penY);
        });
    test::runPointerScript(*editor->leftmain, "press 12,152; release 12,152");
    QCOMPARE(log, QStringList({"verscroll pen=100,150", "horscroll pen=10,150"}));
    QCOMPARE(sketch().redPlane[dotIndexAt(100, 150)], 255);
}

void tst_Editor::pressesThatChangeNothing_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("on the pen's own cell") << "press 52,53; release 52,53";
    QTest::newRow("on the pen's own cell, dragged within it") << "press 50,50; move 54,54";
    QTest::newRow("right of the cells, then dragged in")
        << "press 200,100; move 100,100; release 100,100";
    QTest::newRow("below the cells") << "press 100,200; move 100,100; release 100,100";
    QTest::newRow("a fraction left of the cells") << "press -0.5,3; move 3,3; release 3,3";
    QTest::newRow("above the cells") << "press 3,-1; move 3,3; release 3,3";
    QTest::newRow("with the right button") << "right 10,10; move 20,20";
}

void tst_Editor::pressesThatChangeNothing()
{
    QFETCH(QString, script);
    for (int i = 0; i <= lastDot; ++i) setDot(i, i % 256, 7, 9);
    editor->askForGridRepaint();
    drainEvents();
    movePenWithTheBars(50, 50);
    const QImage before = editor->leftmain->image();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (platform::ScrollBar* bar : {editor->horscroll, editor->verscroll, editor->redslider,
                                     editor->greenslider, editor->blueslider})
        spies.push_back(std::make_unique<QSignalSpy>(bar, &QAbstractSlider::valueChanged));
    test::runPointerScript(*editor->leftmain, script);
    for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
    QCOMPARE(editor->leftmain->image(), before);
    QCOMPARE(sketch().dotIndex, dotIndexAt(50, 50));
    for (int i = 0; i <= lastDot; ++i) QCOMPARE(dotColor(i), packRgb(i % 256, 7, 9));
}

void tst_Editor::dragPaintsTheCellsThePointerCrosses_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("painted");
    QTest::addColumn<QPoint>("pen");
    QTest::addColumn<bool>("markerShows");
    QTest::newRow("cell by cell") << "press 2,2; move 7,2; move 12,2; move 12,7; release 12,7"
                                  << padded({"XXX", "__X"}) << QPoint(10, 5) << false;
    QTest::newRow("fast diagonal, no gaps")
        << "press 0,0; move 37,37; release 37,37"
        << padded({"X", "_X", "__X", "___X", "____X", "_____X", "______X", "_______X"})
        << QPoint(35, 35) << false;
    QTest::newRow("fast and shallow, no gaps")
        << "press 0,0; move 27,12; release 27,12" << padded({"XX", "__XX", "____XX"})
        << QPoint(25, 10) << false;
    // Out to the left along row 1, down outside, and back in along row 6.
    QTest::newRow("leaves the canvas and comes back")
        << "press 27,7; move 12,7; move -10,7; move -10,32; move 12,32; release 12,32"
        << padded({"", "XXXXXX", "", "", "", "", "XXX"}) << QPoint(10, 30) << false;
    QTest::newRow("out past the corner and released there")
        << "press 192,192; move 250,250; release 250,250; move 150,150"
        << padded({QString(38, '_') + "X", QString(39, '_') + "X"}, 38) << QPoint(195, 195)
        << false;
    // Back onto a cell that already has the colour: no slider changes, the marker stays.
    QTest::newRow("back over its own cells") << "press 2,2; move 17,2; move 2,2; release 2,2"
                                             << padded({"XXXX"}) << QPoint(0, 0) << true;
}

void tst_Editor::dragPaintsTheCellsThePointerCrosses()
{
    QFETCH(QString, script);
    QFETCH(QStringList, painted);
    QFETCH(QPoint, pen);
    QFETCH(bool, markerShows);
    const Rgb carried = packRgb(10, 200, 30);
    const QStringList words = script.section(';', 0, 0).section(' ', 1).split(',');
    const GridCell pressed = cellAtPoint(words[0].toDouble(), words[1].toDouble());
    setDot(pressed.column + rowStride * pressed.row, 10, 200, 30);
    editor->askForGridRepaint();
    drainEvents();
    test::runPointerScript(*editor->leftmain, script);
    QCOMPARE(planePicture(carried), painted);
    verifyCarried(carried, pen, markerShows);
}

void tst_Editor::carriedColorGoesInThroughTheSliders_data()
{
    QTest::addColumn<QList<int>>("source");
    QTest::addColumn<QList<int>>("target");
    QTest::addColumn<QList<int>>("stored");
    QTest::newRow("a mixed colour")
        << QList<int>{10, 20, 30} << QList<int>{0, 0, 0} << QList<int>{10, 20, 30};
    QTest::newRow("out of range, carried as it shows")
        << QList<int>{300, -20, 12} << QList<int>{1, 2, 3} << QList<int>{255, 0, 12};
    // The red slider stays at its end both times, so nothing stores into the entry.
    QTest::newRow("an entry beyond a slider's end stays")
        << QList<int>{255, 0, 0} << QList<int>{500, 7, 0} << QList<int>{500, 0, 0};
}

void tst_Editor::carriedColorGoesInThroughTheSliders()
{
    QFETCH(QList<int>, source);
    QFETCH(QList<int>, target);
    QFETCH(QList<int>, stored);
    const int into = dotIndexAt(20, 15);
    setDot(dotIndexAt(15, 15), source[0], source[1], source[2]);
    setDot(into, target[0], target[1], target[2]);
    editor->askForGridRepaint();
    drainEvents();
    QStringList handlers;
    for (platform::ScrollBar* slider : {editor->redslider, editor->greenslider, editor->blueslider})
        connect(slider, &QAbstractSlider::valueChanged, this, [&handlers, slider] {
            if (sketch().dotIndex == dotIndexAt(20, 15)) handlers << slider->objectName();
        });
    test::runPointerScript(*editor->leftmain, "press 17,17; move 22,17; release 22,17");
    QCOMPARE(
        QList<int>({sketch().redPlane[into], sketch().greenPlane[into], sketch().bluePlane[into]}),
        stored);
    QVERIFY(!handlers.isEmpty());
    verifyCarried(packRgb(source[0], source[1], source[2]), {20, 15}, false);
}

void tst_Editor::shiftArrowCarriesTheColorOfTheDotItLeaves_data()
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
    QTest::newRow("shift down on the x bar goes down") << "horscroll" << QPoint(50, 50) << "S-Down"
                                                       << "10,10 10,11" << QPoint(50, 55) << false;
    QTest::newRow("shift up and left on the y bar")
        << "verscroll" << QPoint(50, 50) << "S-Up S-Left"
        << "10,10 10,9 9,9" << QPoint(45, 45) << false;
    QTest::newRow("plain arrows move without carrying")
        << "horscroll" << QPoint(50, 50) << "Right Down"
        << "10,10" << QPoint(60, 50) << true;
    QTest::newRow("at the edge nothing moves") << "verscroll" << QPoint(0, 50) << "S-Left"
                                               << "0,10" << QPoint(0, 50) << true;
    QTest::newRow("at the bottom-right corner nothing moves")
        << "horscroll" << QPoint(195, 195) << "S-Down S-Right"
        << "39,39" << QPoint(195, 195) << true;
}

void tst_Editor::shiftArrowCarriesTheColorOfTheDotItLeaves()
{
    QFETCH(QString, bar);
    QFETCH(QPoint, start);
    QFETCH(QString, keys);
    QFETCH(QString, painted);
    QFETCH(QPoint, pen);
    QFETCH(bool, markerShows);
    const Rgb carried = packRgb(90, 80, 70);
    setDot(dotIndexAt(start.x(), start.y()), 90, 80, 70);
    movePenWithTheBars(start.x(), start.y());
    auto* focused = editor->content()->findChild<platform::ScrollBar*>(bar);
    for (const QString& key : keys.split(' ')) {
        const bool shifted = key.startsWith("S-");
        const QString name = shifted ? key.mid(2) : key;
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
    if (markerShows) {
        QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
        QVERIFY(cellIs(*editor->leftmain, pen.x(), pen.y(), red));
    } else {
        verifyCarried(carried, pen, false);
    }
}

void tst_Editor::pointerOverTheDrawingIsACrosshair()
{
    QCOMPARE(editor->leftmain->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(editor->currentcanvas->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(editor->content()->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
