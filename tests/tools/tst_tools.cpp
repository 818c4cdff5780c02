/*
 * Tests the random weave that fills the sketch, and the dialog that stands between the Clear
 * button and an erased drawing. Each test starts on a fresh editor with pacing off. The weave
 * tests script the random draws, so strides and colors are known beforehand, and compare planes,
 * sliders, swatch and canvas with values worked out independently. Order matters where the screen
 * is checked: the canvas first shows what the tool painted directly, and only drainEvents() lets
 * the pending repaint put the dots in their places. The dialog tests reach the window through
 * warning::existing(), which is null once a button has closed it.
 */
#include "colours.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "servicesoverride.h"
#include "tools/autoweave.h"
#include "tools/warning.h"
#include "warningsupport.h"

#include <QLabel>
#include <QPushButton>

using namespace tessellux;
using test::cellIs;
using test::drainEvents;
using test::setDot;

namespace {

using test::black;

// u1 and u2 for the wanted first stride, then the color draws from a fixed sequence.
class ScriptedRandom {
public:
    ScriptedRandom(double u1, double u2, std::function<double(int)> colors)
        : u1_(u1), u2_(u2), colors_(std::move(colors))
    {
        // The callback holds this, so the object must stay at its address for as long as anything
        // draws from it.
        services_.random([this] { return next(); });
    }
    // Counts the two stride draws as well as the color draws.
    int draws() const { return draws_; }

private:
    double next()
    {
        // Draws 0 and 1 settle the stride. From draw 2 on, colors_ is asked with a count of its
        // own that starts at 0, so draw 5 is color draw 3.
        const int n = draws_++;
        return n == 0 ? u1_ : n == 1 ? u2_ : colors_(n - 2);
    }
    // Declared before services_ and therefore destroyed after it: what next() reads outlives the
    // override that calls it.
    double u1_, u2_;
    std::function<double(int)> colors_;
    int draws_ = 0;
    test::ServicesOverride services_;
};

// Runs a check on every event of one type the object receives, before the object sees it.
class EventWatch : public QObject {
public:
    // The target is not owned. The check runs synchronously, inside the delivery of the event.
    EventWatch(QObject* target, QEvent::Type type, std::function<void()> check)
        : target_(target), type_(type), check_(std::move(check))
    {
        target_->installEventFilter(this);
    }
    void stop() { target_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_) check_();
        // False passes the event on, so a watched paint still takes place.
        return false;
    }

private:
    QObject* target_;
    QEvent::Type type_;
    std::function<void()> check_;
};

// A repeatable sequence in [0, 1) whose neighbours lie far apart: 0, 0.618, 0.236, 0.854 and so
// on. A color stored under the wrong index or in the wrong plane is therefore noticed.
double spread(int n) { return std::fmod(n * 0.6180339887, 1.0); }

// What the editor's Clear button runs.
void clear() { warning::shared(); }
// The top of every range: 254 in the bright pass, and 99 in the dark one, where 0.9999 * 100 =
// 99.99 is cut to a whole number.
double highest(int) { return 0.9999; }

}  // namespace

// The tools on their own: the editor's Auto Weave button runs autoweave(), its Clear button
// clear() above; tst_app checks that the program binds them so.
class tst_Tools : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY((editor = test::freshEditor()));
        // Only the test of the weave's pace waits for it.
        services.emplace().beep([this] { ++beeps; }).pacing(false);
        beeps = 0;
    }
    // Ends the override before the next init() builds its own.
    void cleanup() { services.reset(); }

    void autoweaveWritesTwoStrides_data();
    void autoweaveWritesTwoStrides();
    void autoweaveComponentRangesByPass();
    void autoweaveClearsThePreviousPattern();
    void autoweaveAnimatesThenRepaints();
    void autoweaveIsSeenCellAfterCell();
    void autoweaveFromBottomRowGivesTheSamePicture();
    void autoweaveEndsHome();
    void autoweaveSwatchFollowsOnlySliders();

    void warningLayout();
    void clearShowsDialogAndReturns();
    void dialogButtonsBringEditorHome_data();
    void dialogButtonsBringEditorHome();
    void cancelSwatch_data();
    void cancelSwatch();
    void returnAndEscapePressNothing();

private:
    // Not owned; init() points it at a new editor before every test.
    launch2* editor = nullptr;
    int beeps = 0;
    std::optional<test::ServicesOverride> services;
};

void tst_Tools::autoweaveWritesTwoStrides_data()
{
    QTest::addColumn<double>("u1");
    QTest::addColumn<double>("u2");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("brightOnly");
    QTest::addColumn<int>("dark");
    // The first stride is 2 + 23 * u1 * u2, the product rounded. Dots on both strides end up dark,
    // so they are taken off the bright count: 820 multiples of 2, less the 274 multiples of 6.
    QTest::newRow("first stride 2") << 0.0 << 0.5 << 2 << 820 - 274 << 547;
    // 0.5 * 1/23 * 23 is 0.5, which must round up to 1 and give stride 3. The dots shared with
    // stride 4 are the 137 multiples of 12.
    QTest::newRow("rounded half up to 3") << 0.5 << 1.0 / 23 << 3 << 547 - 137 << 410;
    // 0.99 * 0.99 * 23 = 22.54 rounds to 23, the largest step, for stride 25. Only dots 0, 650 and
    // 1300 are shared with stride 26.
    QTest::newRow("first stride 25") << 0.99 << 0.99 << 25 << 66 - 3 << 64;
}

void tst_Tools::autoweaveWritesTwoStrides()
{
    QFETCH(double, u1);
    QFETCH(double, u2);
    QFETCH(int, stride);
    QFETCH(int, brightOnly);
    QFETCH(int, dark);
    ScriptedRandom random(u1, u2, highest);
    autoweave(*editor);

    int brightSeen = 0;
    int darkSeen = 0;
    for (int i = 0; i <= lastDot; ++i) {
        // The dark stride is tested first because its pass runs second and overwrites the bright
        // value on shared dots.
        const int expected = i % (stride + 1) == 0 ? 99 : i % stride == 0 ? 254 : 0;
        QCOMPARE(sketch().redPlane[i], expected);
        QCOMPARE(sketch().greenPlane[i], expected);
        QCOMPARE(sketch().bluePlane[i], expected);
        brightSeen += expected == 254;
        darkSeen += expected == 99;
    }
    QCOMPARE(brightSeen, brightOnly);
    QCOMPARE(darkSeen, dark);
    // Both passes include dot 0, hence the + 1 for each. Every generated entry costs three draws,
    // even one that is overwritten later: for stride 2 that is 820 + 547 = 1367 entries and 2 + 3
    // * 1367 = 4103 draws.
    const int generated = lastDot / stride + 1 + lastDot / (stride + 1) + 1;
    QCOMPARE(random.draws(), 2 + 3 * generated);
}

void tst_Tools::autoweaveComponentRangesByPass()
{
    ScriptedRandom random(0.3, 0.4, spread);
    autoweave(*editor);
    // 0.3 * 0.4 * 23 = 2.76 rounds to 3: strides 5 and 6.
    for (int i = 0; i <= lastDot; ++i) {
        const int top = i % 6 == 0 ? 99 : i % 5 == 0 ? 254 : 0;
        for (int value : {sketch().redPlane[i], sketch().greenPlane[i], sketch().bluePlane[i]}) {
            QVERIFY(value >= 0 && value <= top);
        }
    }
    // Entry 0 always holds the dark pass's values: draws 3, 4, 5 of pass 2 after pass 1's.
    const int pass1 = lastDot / 5 + 1;
    // The components are drawn in the order red, blue, green. Pass 1 has 328 entries here, so the
    // dark pass starts at color draw 984.
    QCOMPARE(sketch().redPlane[0], int(spread(3 * pass1) * 100));
    QCOMPARE(sketch().bluePlane[0], int(spread(3 * pass1 + 1) * 100));
    QCOMPARE(sketch().greenPlane[0], int(spread(3 * pass1 + 2) * 100));
}

void tst_Tools::autoweaveClearsThePreviousPattern()
{
    // A color that no weave of this test produces, so any dot left over from before shows up as
    // not black.
    for (int i = 0; i <= lastDot; ++i) setDot(i, 7, 7, 7);
    {
        ScriptedRandom random(0.99, 0.99, highest);
        autoweave(*editor);
    }
    // Only multiples of 25 and 26 are written by this weave; dot 0 is a multiple of both and is
    // left out.
    for (int i = 1; i <= lastDot; ++i) {
        if (i % 25 != 0 && i % 26 != 0) QCOMPARE(dotColor(i), black);
    }
}

void tst_Tools::autoweaveAnimatesThenRepaints()
{
    const test::EditorControls ui(*editor);
    ScriptedRandom random(0.0, 0.0, spread);
    autoweave(*editor);
    // The k-th generated entry shows at the k-th cell of the walk until the repaint runs.
    QVERIFY(cellIs(*ui.leftmain, 5, 0, dotColor(2)));
    // Dots 2 and 4 are entries 1 and 2 of the stride 2 pass. Neither is a multiple of 3, so the
    // planes still hold the color that pass painted.
    QVERIFY(cellIs(*ui.leftmain, 10, 0, dotColor(4)));
    // The marker went to (0, 0), then the red slider's handler painted dot 0 over it.
    QVERIFY(cellIs(*ui.leftmain, 0, 0, dotColor(0)));
    // Must be asked before events are drained, as draining carries the repaint out.
    QVERIFY(ui.leftmain->isHandlerRepaintPending());
    drainEvents();
    QCOMPARE(test::wrongCells(*ui.leftmain, test::repaintedCell), QStringList());
    // Dot 1 lies on neither stride. The color the animation left in its cell has to be gone.
    QVERIFY(cellIs(*ui.leftmain, 5, 0, black));
}

void tst_Tools::autoweaveIsSeenCellAfterCell()
{
    const test::EditorControls ui(*editor);
    // Stride 2: pass 1's 820 entries all (254, 254, 254), pass 2's 547 all (99, 99, 99).
    ScriptedRandom random(0.0, 0.0, highest);
    constexpr int entries = 1367;
    auto entryColor = [](int k) { return k < 820 ? packRgb(254, 254, 254) : packRgb(99, 99, 99); };
    // The entries that paint cell m, in reading order, starting from the pen at home: the walk
    // paints the first cell of every row after the first twice.
    auto paintersOf = [](int m) -> QList<int> {
        const int r = m / gridSide;
        const int c = m % gridSide;
        if (r == 0) return {c};
        // Each later row takes 41 entries for its 40 cells. Row 1 starts with entries 40 and 41 in
        // its first cell and goes on with 42 in the second; row 2 starts with 81 and 82.
        const int k = gridSide + (r - 1) * (gridSide + 1) + c + 1;
        return c == 0 ? QList<int>{k - 1, k} : QList<int>{k};
    };
    // Entries 0 to 818 fill rows 0 to 19, which is 20 * 40 cells. The last bright entry, 819,
    // starts row 20 and is at once painted over by the first dark one.
    constexpr int firstPassCells = 800;
    // The last entry, 1366, paints row 33, column 13: 33 * 40 + 13 = 1333, so 1334 cells are
    // covered.
    constexpr int weaveCells = 1334;
    // How many cells of the walk each paint put on the screen; -1 for anything else.
    QList<int> shown;
    EventWatch paints(ui.leftmain, QEvent::Paint, [&] {
        const platform::Canvas& canvas = *ui.leftmain;
        auto at = [&](int m, Rgb color) {
            return cellIs(canvas, m % gridSide * dotSize, m / gridSide * dotSize, color);
        };
        int n = 0;
        // Either painter of a cell will do, since a frame may fall between the two paints of a
        // row's first cell.
        while (n < weaveCells && std::ranges::any_of(paintersOf(n), [&](int k) {
                   return k < entries && at(n, entryColor(k));
               }))
            ++n;
        // Beyond the walk the canvas must still be empty. The marker is expected in cell 0 only
        // while nothing has been painted yet.
        for (int m = n; m < gridSide * gridSide; ++m) {
            if (!at(m, m == 0 ? penMarkerColor : black)) n = -1;
        }
        shown << n;
    });
    // Laid over the override from init() to turn the pacing back on for this test.
    test::ServicesOverride paced;
    paced.pacing(true);
    autoweave(*editor);
    // Stopped before events are drained: the repaint shows the dots in their places, which does
    // not match the walk and would be recorded as -1.
    paints.stop();

    QVERIFY2(!shown.contains(-1), "a refresh showed something else than the walk so far");
    // The walk only moves forward, so no later frame may show fewer cells.
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    // Both bounds are exclusive, so a frame with nothing painted, or with a pass exactly complete,
    // does not count as partial.
    auto partial = [&](int from, int to) {
        return std::count_if(shown.begin(), shown.end(), [&](int n) { return n > from && n < to; });
    };
    // Several frames of each stride, each further along the walk.
    QVERIFY2(partial(0, firstPassCells) >= 3,
             qPrintable(QString::number(partial(0, firstPassCells))));
    QVERIFY2(partial(firstPassCells, weaveCells) >= 3,
             qPrintable(QString::number(partial(firstPassCells, weaveCells))));
    drainEvents();
    QCOMPARE(test::wrongCells(*ui.leftmain, test::repaintedCell), QStringList());
}

void tst_Tools::autoweaveFromBottomRowGivesTheSamePicture()
{
    const test::EditorControls ui(*editor);
    QImage fromHome;
    {
        // This script ends with the block, so the second weave gets the same draws again from the
        // first one on.
        ScriptedRandom random(0.7, 0.2, spread);
        autoweave(*editor);
        drainEvents();
        fromHome = ui.leftmain->image();
    }
    // Row 39 and column 20, with 5 pixels to a cell.
    ui.verscroll->setValue(195);
    ui.horscroll->setValue(100);
    ScriptedRandom random(0.7, 0.2, spread);
    autoweave(*editor);
    // Checked before draining: the weave itself brings the pen home, not a later event.
    QVERIFY(penIsHome());
    drainEvents();
    QCOMPARE(ui.leftmain->image(), fromHome);
}

void tst_Tools::autoweaveEndsHome()
{
    const test::EditorControls ui(*editor);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    ScriptedRandom random(0.5, 0.5, spread);
    autoweave(*editor);
    QVERIFY(penIsHome());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QCOMPARE(ui.redslider->value(), sketch().redPlane[0]);
    QCOMPARE(ui.greenslider->value(), sketch().greenPlane[0]);
    QCOMPARE(ui.blueslider->value(), sketch().bluePlane[0]);
}

void tst_Tools::autoweaveSwatchFollowsOnlySliders()
{
    const test::EditorControls ui(*editor);
    const Rgb white = 0xffffff;
    // Fills the swatch with a color of its own, so that any painting by the weave is visible.
    ui.currentcanvas->setDrawColor(white);
    ui.currentcanvas->fillRect(0, 0, 160, 30);
    {
        // Entry 0 comes out black: no slider moves, the swatch keeps its picture.
        ScriptedRandom random(0.0, 0.0, [](int) { return 0.001; });
        autoweave(*editor);
        QCOMPARE(ui.currentcanvas->pixel(80, 15), white);
    }
    ScriptedRandom random(0.0, 0.0, [](int) { return 0.5; });
    autoweave(*editor);
    // 0.5 * 100 = 50 moves the sliders away from 0, and their handlers paint the swatch.
    QCOMPARE(ui.currentcanvas->pixel(80, 15), packRgb(50, 50, 50));
    // The handlers' paint leaves the corner alone, so the white from above remains there.
    QCOMPARE(ui.currentcanvas->pixel(2, 2), white);
}

void tst_Tools::warningLayout()
{
    clear();
    warning* dialog = warning::existing();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Warning!"));
    QCOMPARE(dialog->content()->size(), QSize(200, 105));
    QVERIFY(dialog->isProgramModal());
    QCOMPARE(test::ui(dialog).cancel->geometry(), QRect(28, 73, 60, 20));
    QCOMPARE(test::ui(dialog).cancel->text(), QString("Cancel!"));
    QCOMPARE(test::ui(dialog).proceed->geometry(), QRect(119, 73, 60, 20));
    QCOMPARE(test::ui(dialog).proceed->text(), QString("Proceed"));
    // A default or autoDefault button would answer to Return, which returnAndEscapePressNothing()
    // rules out.
    for (QPushButton* button : {test::ui(dialog).cancel, test::ui(dialog).proceed}) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QCOMPARE(test::ui(dialog).StaticText1->geometry(), QRect(5, -26, 198, 96));
    QCOMPARE(warning::text, QString("You are about to erase \rthe Tessellux edit window! \r"
                                    "Click \"cancel\" to stop!"));
    // The text separates its lines with carriage returns, while the label must hold newlines to
    // show three lines.
    QCOMPARE(test::ui(dialog).StaticText1->text().split('\n').size(), 3);
    QCOMPARE(test::ui(dialog).StaticText1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
}

void tst_Tools::clearShowsDialogAndReturns()
{
    setDot(3, 1, 2, 3);
    clear();
    QVERIFY(warning::existing());
    QVERIFY(warning::existing()->isVisible());
    // Opening the dialog alone erases nothing.
    QCOMPARE(dotColor(3), packRgb(1, 2, 3));
}

void tst_Tools::dialogButtonsBringEditorHome_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("erases");
    QTest::newRow("Proceed erases the drawing") << "proceed" << true;
    QTest::newRow("Cancel! keeps the drawing") << "cancel" << false;
}

void tst_Tools::dialogButtonsBringEditorHome()
{
    const test::EditorControls ui(*editor);
    QFETCH(QString, button);
    QFETCH(bool, erases);
    // Blue is out of range on purpose: it must read as 255 after Cancel and as 0 after Proceed.
    for (int i = 0; i <= lastDot; ++i) setDot(i, i % 256, 5, 300);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    clear();
    test::child<QPushButton>(warning::existing(), button.toUtf8())->click();
    // The dialog must be unregistered as soon as the click returns, without any event being
    // processed.
    QCOMPARE(warning::existing(), nullptr);
    for (int i = 0; i <= lastDot; ++i)
        QCOMPARE(dotColor(i), erases ? black : packRgb(i % 256, 5, 255));
    QVERIFY(penIsHome());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QCOMPARE(ui.redslider->value(), 0);
    QCOMPARE(ui.greenslider->value(), erases ? 0 : 5);
    QCOMPARE(ui.blueslider->value(), erases ? 0 : 255);
    drainEvents();
    QCOMPARE(test::wrongCells(*ui.leftmain, test::repaintedCell), QStringList());
    QCOMPARE(ui.currentcanvas->pixel(80, 15), dotColor(0));

    // The dialog is gone for good: the next Clear builds a fresh one.
    clear();
    QVERIFY(warning::existing());
    QVERIFY(warning::existing()->isVisible());
}

void tst_Tools::cancelSwatch_data()
{
    QTest::addColumn<int>("penX");
    QTest::addColumn<Rgb>("swatch");
    // The pen stays on dot 0, whose sliders already stand at 10, 20 and 30. Going home changes no
    // value, so no handler colors the swatch again.
    QTest::newRow("no slider changes: black") << 0 << black;
    // The pen moves on to black dot 1 and the sliders drop to 0. Going home raises them again, and
    // their handlers paint the swatch.
    QTest::newRow("sliders change: dot 0") << 5 << packRgb(10, 20, 30);
}

void tst_Tools::cancelSwatch()
{
    const test::EditorControls ui(*editor);
    QFETCH(int, penX);
    QFETCH(Rgb, swatch);
    ui.redslider->setValue(10);
    ui.greenslider->setValue(20);
    ui.blueslider->setValue(30);
    // Comes after the sliders, so that their colors are stored in dot 0 and not in the dot moved
    // to.
    ui.horscroll->setValue(penX);
    clear();
    test::ui(warning::existing()).cancel->click();
    QCOMPARE(ui.currentcanvas->pixel(80, 15), swatch);
    QCOMPARE(ui.currentcanvas->pixel(2, 2), black);
    QCOMPARE(dotColor(0), packRgb(10, 20, 30));
}

void tst_Tools::returnAndEscapePressNothing()
{
    setDot(0, 9, 9, 9);
    clear();
    warning* dialog = warning::existing();
    // A transient dialog counts as active while its editor has the focus: wait for the focus.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QTest::keyClick(dialog, Qt::Key_Return);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Sent straight to the button, because Return must not press it even when it receives the key
    // itself.
    QTest::keyClick(test::ui(dialog).proceed, Qt::Key_Return);
    drainEvents();
    QCOMPARE(warning::existing(), dialog);
    QCOMPARE(dotColor(0), packRgb(9, 9, 9));
}

QTEST_MAIN(tst_Tools)
#include "tst_tools.moc"
