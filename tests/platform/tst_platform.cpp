/*
 * Exercises the platform layer through Qt widgets: scroll bars, canvases, menus, modal windows,
 * icons, dialogs and what assistive technology is told. init() runs before each test and data row,
 * resets the counters and routes beeps into one of them. Many tests take a window from shared(),
 * hang a control on its content, drive it by code or simulated input and compare what its handlers
 * logged. Calls that block in a dialog are answered by timers started beforehand, which fire
 * inside the dialog's own event loop. The local classes at the top supply the windows and the log
 * these tests share.
 */
#include "accessibilityrecorder.h"
#include "platform/accessibility.h"
#include "platform/background.h"
#include "platform/canvas.h"
#include "platform/cellcanvas.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/icons.h"
#include "platform/menus.h"
#include "platform/modality.h"
#include "platform/printing.h"
#include "platform/scrollbar.h"
#include "platform/window.h"
#include "pointersupport.h"
#include "servicesoverride.h"
#include "testsupport.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tessellux;
using namespace tessellux::platform;
using tessellux::test::accessibilityEvents;
using tessellux::test::drainEvents;
using tessellux::test::eventCount;

namespace {

// Only Quit carries the fourth value, true, and it is enabled in the tests below without any
// window naming it. Undo has no such value and neither window enables it, so it serves as the
// disabled item throughout. The "-" entry becomes a separator between Undo and Own item.
const std::vector<Menu> testMenus = {
    {"File", {MenuItem{"FileQuit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true}}},
    {"Edit",
     {MenuItem{"EditUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)}, MenuItem{"", "-"},
      MenuItem{"EditOwn", "Own item"}}},
};

// The visible document window most tests work in. Its constructor builds all it needs, so a test
// that closes it and calls shared() again gets new controls and fresh member counters, while the
// static count of openings goes on.
class TestDocument : public SharedWindow<TestDocument> {
public:
    // Static, because it has to outlive single windows: sharedInstanceIsBuiltOnceAndOpened()
    // closes one and expects the count to go from 1 to 2. init() sets it back to 0 for each test.
    static inline int openings = 0;

    TestDocument() : SharedWindow({.title = "Document", .contentSize = {300, 200}})
    {
        installMenuBar(testMenus);
        button = makeButton(content(), "button", {10, 10, 80, 20}, "Press");
        closer = makeButton(content(), "closer", {10, 40, 80, 20}, "Close");
        canvas = new Canvas(content(), "canvas", {100, 0, 100, 100});
        // Counts runs of the paint handler only. Screen repaints through paintEvent must leave
        // this number alone, which is how the canvas tests tell the two kinds apart.
        canvas->onPaint([this] { ++handlerRepaints; });
        // The handler writes a member after closeWindow() has returned, so the window must be
        // forgotten at once but deleted only later. Deleting it inside closeWindow() would leave
        // this lambda writing into freed memory.
        connect(closer, &QPushButton::clicked, this, [this] {
            closeWindow();
            // The window is already forgotten: a new reference builds a fresh one.
            closedThenFresh = existing() == nullptr;
        });
    }

    // Names only the item that needs the window's consent. Quit stays enabled without being named
    // here, and Undo stays disabled because it is not named.
    void enableMenuItems(MenuBar& menus) override { menus.enable("EditOwn"); }

    QPushButton* button;
    QPushButton* closer;
    Canvas* canvas;
    int handlerRepaints = 0;
    bool closedThenFresh = false;

protected:
    void opening() override { ++openings; }
};

// Built hidden, like the start-up window; shown only when a test asks.
class HiddenDocument : public SharedWindow<HiddenDocument> {
public:
    HiddenDocument()
        : SharedWindow({.title = "Hidden", .contentSize = {300, 200}, .visibleOnCreation = false})
    {
        installMenuBar(testMenus);
        // Given while the bar's widget and actions do not exist yet, as they are made at the first
        // show. The handler therefore has to be kept until then, and
        // menuBarIsBuiltAtTheFirstShow() checks that it runs.
        menuBar()->onChosen("EditOwn", [this] { ++ownChosen; });
    }

    void enableMenuItems(MenuBar& menus) override { menus.enable("EditOwn"); }

    int ownChosen = 0;
};

// The program-modal counterpart of TestDocument. While it is visible, clicks on other windows are
// refused with a beep; it has one button to show that its own clicks get through.
class TestDialog : public SharedWindow<TestDialog> {
public:
    TestDialog()
        : SharedWindow({.title = "Dialog", .contentSize = {120, 60}, .kind = Kind::ModalDialog})
    {
        button = makeButton(content(), "ok", {10, 10, 60, 20}, "OK");
    }
    QPushButton* button;
};

// Records the order in which bars' handlers run, so nesting is visible.
struct HandlerLog {
    QStringList entries;
    // A run of bar a at value 10 logs "a>10" at its start and "<a" at its end. Entries of another
    // bar standing between the two mean that its handler ran inside this one.
    void begin(ScrollBar& bar) { entries << bar.objectName() + ">" + QString::number(bar.value()); }
    void end(ScrollBar& bar) { entries << "<" + bar.objectName(); }
};

// Lists the objects that assistive technology would find under the widget, in the interface's
// order, which can be fewer than its QObject children. The widget must have an accessible
// interface, since the result of the query is used directly.
QObjectList accessibleChildren(QWidget* widget)
{
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(widget);
    QObjectList children;
    for (int i = 0; i < parent->childCount(); ++i) children << parent->child(i)->object();
    return children;
}

// The numbers are the range 0 to 255, a line step of 1 and a page step of 10. From 50, an arrow
// thus leads to 51 or 49 and a click in the track to 60 or 40. The bar starts at 0, which
// setToSameValueRunsNothing() relies on.
ScrollBar* makeBar(QWidget* parent, const char* name, ScrollBar::Reports reports)
{
    return new ScrollBar(parent, name, Qt::Horizontal, {0, 0, 128, 15}, {0, 255, 1, 10, reports});
}

}  // namespace

// QTest runs the slots in the order they are declared and takes a slot ending in _data as the
// source of rows for the test of the same name. The order matters here:
// extensionButtonDrawsTheStylesIcon() wraps the application's style and does not unwrap it, so the
// tests declared after it run with the wrapped one.
class tst_Platform : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        test::freshProgram();
        TestDocument::openings = 0;
        // emplace() destroys an override still held before it builds the next. The beep handler
        // captures this test object, and beeps is zeroed last so that nothing during the set-up
        // counts.
        services.emplace().beep([this] { ++beeps; });
        beeps = 0;
    }
    // Runs after failed tests as well, so the override does not last beyond the test that needed
    // it.
    void cleanup() { services.reset(); }

    void setFromCodeRunsHandlerNestedBeforeReturning();
    void setToSameValueRunsNothing();
    void setOutOfRangeIsClampedFirst_data();
    void setOutOfRangeIsClampedFirst();
    void setInsideOwnHandlerIsTakenSilently();
    void userActionsRunTheHandler_data();
    void userActionsRunTheHandler();
    void arrowAtEndOfRangeRunsNothing();
    void releaseOnlyBarReportsOnceOnRelease();
    void continuousBarReportsEveryPosition();

    void fillIsClippedToTheCanvas();
    void handlerRepaintRunsFromEventLoopOnce();
    void firstShowAsksForHandlerRepaint();
    void screenRefreshShowsImageWithoutRunningHandler();
    void screenRefreshDeliversNoPostedEvent();
    void cellCanvasReportsCells_data();
    void cellCanvasReportsCells();
    void cellCanvasShowsACrosshair();
    void cellCanvasOffersNoContextMenu();
    void printDialogAsksThePictureSize_data();
    void printDialogAsksThePictureSize();
    void shiftedArrowsReachTheirHandler_data();
    void shiftedArrowsReachTheirHandler();

    void sharedInstanceIsBuiltOnceAndOpened();
    void closingFromOwnHandlerForgetsAtOnce();
    void contentAreaHasDesignedSizeBelowMenuBar();

    void menuEnablingProtocol();
    void shortcutOfDisabledItemDoesNothing();
    void menuBarIsBuiltAtTheFirstShow();
    void popUpGetsItsItemsWhenFirstOpened();
    void firstLayoutWaitsForTheFonts_data();
    void firstLayoutWaitsForTheFonts();
    void iconHasEachImagesPixels();
    void extensionButtonDrawsTheStylesIcon();

    void clicksOnOtherWindowsBeepWhileModalIsVisible();
    void modalWindowItselfTakesClicks();

    void saveDialogOpensInTheFolderWithTheProposedName();
    void saveDialogRefusesAFolderThatDoesNotExist();

    void windowIsAnnouncedByItsKind_data();
    void windowIsAnnouncedByItsKind();
    void hiddenControlIsNotListed();
    void canvasAnnouncesOnlyRealDescriptionChanges();
    void canvasDescribesNothingWithoutAReader();
    void shownTextKeepsTheLinesInsideTheParent_data();
    void shownTextKeepsTheLinesInsideTheParent();

private:
    int beeps = 0;
    // Optional, so that the override lives from init() to cleanup() and not as long as the test
    // object.
    std::optional<test::ServicesOverride> services;
};

void tst_Platform::setFromCodeRunsHandlerNestedBeforeReturning()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* a = makeBar(window.content(), "a", ScrollBar::Reports::Continuously);
    ScrollBar* b = makeBar(window.content(), "b", ScrollBar::Reports::Continuously);
    HandlerLog log;
    a->onValueChanged([&] {
        log.begin(*a);
        // Setting b from inside a's handler runs b's handler to its end before this call returns.
        // With a at 10, b gets 11, and "b>11", "<b" fall between "a>10" and "<a".
        b->setValue(a->value() + 1);
        log.end(*a);
    });
    b->onValueChanged([&] {
        log.begin(*b);
        log.end(*b);
    });
    a->setValue(10);
    // Logged after setValue() comes back. Were the handler queued for the event loop instead, this
    // entry would stand first.
    log.entries << "returned";
    QCOMPARE(log.entries, QStringList({"a>10", "b>11", "<b", "<a", "returned"}));
}

void tst_Platform::setToSameValueRunsNothing()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    int runs = 0;
    bar->onValueChanged([&] { ++runs; });
    // The bar already stands at 0, so this is no change. Of the two calls with 7 further down only
    // the first is one, which leaves a single run.
    bar->setValue(0);
    QCOMPARE(runs, 0);
    bar->setValue(7);
    bar->setValue(7);
    QCOMPARE(runs, 1);
}

void tst_Platform::setOutOfRangeIsClampedFirst_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("runs");
    QTest::newRow("above range") << 0 << 300 << 255 << 1;
    QTest::newRow("below range") << 10 << -20 << 0 << 1;
    // 300 becomes 255, which the bar already holds, so no handler runs. Comparing before clamping
    // would see 300 against 255 and report a change that never shows in the value. The row for -5
    // at 0 checks the same at the lower end.
    QTest::newRow("above range at the top already") << 255 << 300 << 255 << 0;
    QTest::newRow("below range at zero already") << 0 << -5 << 0 << 0;
}

void tst_Platform::setOutOfRangeIsClampedFirst()
{
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(int, value);
    QFETCH(int, runs);
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    // Set before the handler is attached, so that reaching the start value is not counted among
    // the runs.
    bar->setValue(start);
    int seen = 0;
    bar->onValueChanged([&] { ++seen; });
    bar->setValue(set);
    QCOMPARE(bar->value(), value);
    QCOMPARE(seen, runs);
}

void tst_Platform::setInsideOwnHandlerIsTakenSilently()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    int runs = 0;
    bar->onValueChanged([&] {
        ++runs;
        // Rounds down to a multiple of ten: 17 - 17 % 10 is 10. The inner call changes the value
        // but does not start the handler again, so runs stays at 1; without that rule a handler
        // correcting its own bar would be entered a second time.
        bar->setValue(bar->value() - bar->value() % 10);
    });
    bar->setValue(17);
    QCOMPARE(runs, 1);
    QCOMPARE(bar->value(), 10);
}

void tst_Platform::userActionsRunTheHandler_data()
{
    // One column carries two kinds of action: a value from 0 up is a part of the bar to click, a
    // negative one is a key with its sign turned. The test undoes this by the sign. All rows start
    // at 50.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("value");
    QTest::newRow("right arrow: line step") << int(QStyle::SC_ScrollBarAddLine) << 51;
    QTest::newRow("left arrow: line step") << int(QStyle::SC_ScrollBarSubLine) << 49;
    QTest::newRow("track right: page step") << int(QStyle::SC_ScrollBarAddPage) << 60;
    QTest::newRow("track left: page step") << int(QStyle::SC_ScrollBarSubPage) << 40;
    QTest::newRow("right key: line step") << -int(Qt::Key_Right) << 51;
    QTest::newRow("left key: line step") << -int(Qt::Key_Left) << 49;
    QTest::newRow("page down key: page step") << -int(Qt::Key_PageDown) << 60;
}

void tst_Platform::userActionsRunTheHandler()
{
    QFETCH(int, action);
    QFETCH(int, value);
    TestDocument& window = TestDocument::shared();
    // A bar that reports on release is used on purpose: arrows, track clicks and keys have no drag
    // to wait for, so they must report even here.
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::OnRelease);
    bar->setValue(50);
    QList<int> seen;
    bar->onValueChanged([&] { seen << bar->value(); });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (action >= 0)
        test::clickPart(*bar, QStyle::SubControl(action));
    else
        QTest::keyClick(bar, Qt::Key(-action));
    // Comparing the whole list checks the number of reports along with the value: one report of
    // the new value and no second one when the mouse button or key comes up.
    QCOMPARE(seen, QList<int>({value}));
}

void tst_Platform::arrowAtEndOfRangeRunsNothing()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::OnRelease);
    bar->setValue(255);
    int runs = 0;
    bar->onValueChanged([&] { ++runs; });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At 255 the step has nowhere to go. The value stays as it was, and an unchanged value runs no
    // handler, just as when code sets it.
    test::clickPart(*bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(runs, 0);
    QCOMPARE(bar->value(), 255);
}

void tst_Platform::releaseOnlyBarReportsOnceOnRelease()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::OnRelease);
    QList<int> seen;
    bar->onValueChanged([&] { seen << bar->value(); });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qsizetype duringDrag = 0;
    // At each callback from the drag the number of reports so far is added to duringDrag, so a
    // single early report makes the sum nonzero. Afterwards seen must hold exactly one entry, the
    // value the drag returns.
    const int released = test::dragThumb(
        *bar, [](int position) { return position >= 100; }, [&] { duringDrag += seen.size(); });
    QCOMPARE(duringDrag, 0);
    QCOMPARE(seen, QList<int>({released}));
}

void tst_Platform::continuousBarReportsEveryPosition()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    QList<int> seen;
    bar->onValueChanged([&] { seen << bar->value(); });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    test::dragThumb(
        *bar, [](int position) { return position >= 100; }, [] {});
    // The exact count depends on how the drag's steps fall on values, so only a lower bound is
    // checked. The order is checked instead: a drag to the right must never report a smaller value
    // after a larger one.
    QVERIFY(seen.size() > 5);
    QCOMPARE(seen.last(), bar->value());
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
}

void tst_Platform::fillIsClippedToTheCanvas()
{
    TestDocument& window = TestDocument::shared();
    Canvas& canvas = *window.canvas;
    // The whole canvas is made black first, so that a pixel a later fill must not reach has a
    // known colour.
    canvas.setDrawColor(0x000000);
    canvas.fillRect(0, 0, 100, 100);
    canvas.setDrawColor(0x123456);
    // Five pixels from -3 cover -3 to 1, so 0 and 1 are coloured and 2 is not. In the same way the
    // fill from 98 covers 98 to 102, of which only 98 and 99 exist.
    canvas.fillRect(-3, -3, 5, 5);
    canvas.fillRect(98, 98, 5, 5);
    // Lies wholly to the right and must change nothing. If it ran on through rows of 100 pixels
    // laid end to end, x = 200 to 204 would land in row 2, columns 0 to 4, and spoil the black
    // pixel checked at (2, 2).
    canvas.fillRect(200, 0, 5, 5);
    canvas.fillRect(0, -210, 5, 5);
    QCOMPARE(canvas.pixel(0, 0), Rgb(0x123456));
    QCOMPARE(canvas.pixel(1, 1), Rgb(0x123456));
    QCOMPARE(canvas.pixel(2, 2), Rgb(0x000000));
    QCOMPARE(canvas.pixel(99, 99), Rgb(0x123456));
    QCOMPARE(canvas.pixel(97, 97), Rgb(0x000000));
    QCOMPARE(canvas.pixel(50, 0), Rgb(0x000000));
}

void tst_Platform::handlerRepaintRunsFromEventLoopOnce()
{
    TestDocument& window = TestDocument::shared();
    // A new window has its first handler repaint pending. Letting it run and then zeroing the
    // counter leaves only the requests made below to be counted.
    drainEvents();
    window.handlerRepaints = 0;
    window.canvas->requestHandlerRepaint();
    window.canvas->requestHandlerRepaint();
    // Still 0 after two requests, as the handler runs from the event loop and not inside the
    // request. The two then fold into one run.
    QCOMPARE(window.handlerRepaints, 0);
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
}

void tst_Platform::firstShowAsksForHandlerRepaint()
{
    TestDocument& window = TestDocument::shared();
    // Showing the window asks for the repaint but does not run it, so the count is still 0 when
    // shared() returns. Hiding and showing again asks for none, because the canvas keeps its
    // image.
    QCOMPARE(window.handlerRepaints, 0);
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
    window.hide();
    window.show();
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
}

void tst_Platform::screenRefreshShowsImageWithoutRunningHandler()
{
    TestDocument& window = TestDocument::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    drainEvents();
    window.handlerRepaints = 0;
    window.canvas->setDrawColor(0xff0000);
    window.canvas->fillRect(10, 10, 5, 5);
    // A covered and uncovered window repaints through paintEvent only.
    window.repaint();
    window.canvas->update();
    drainEvents();
    // grab() draws the canvas through its paintEvent, so the red square can only come from the
    // image the canvas holds. The mask drops the alpha byte, and (12, 12) lies inside the square,
    // which covers 10 to 14.
    const QImage screen = window.canvas->grab().toImage();
    QCOMPARE(screen.pixel(12, 12) & 0xffffff, 0xff0000u);
    QCOMPARE(window.handlerRepaints, 0);
}

void tst_Platform::screenRefreshDeliversNoPostedEvent()
{
    TestDocument& window = TestDocument::shared();
    drainEvents();
    window.handlerRepaints = 0;
    window.canvas->requestHandlerRepaint();
    int clicks = 0;
    connect(window.button, &QPushButton::clicked, [&] { ++clicks; });
    // The click is posted, not made. If refreshing the screen ran the event loop, it would be
    // delivered during the loop below, in the middle of whatever code asked for the refresh.
    QMetaObject::invokeMethod(window.button, &QPushButton::click, Qt::QueuedConnection);
    // Repeated so often that the refresh has many chances to act and not just to find that no
    // frame is due. Both the repaint and the click must still be waiting afterwards, and both
    // arrive with drainEvents().
    for (int n = 0; n < 100000; ++n) refreshScreenIfFrameDue();
    QCOMPARE(window.handlerRepaints, 0);
    QCOMPARE(clicks, 0);
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
    QCOMPARE(clicks, 1);
}

void tst_Platform::cellCanvasReportsCells_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("reported");
    // Cells are 5 pixels wide and high, so 12,3 is cell 2,0. The move to 13,4 stays in it and is
    // silent, 17,3 enters 3,0 and 17,9 enters 3,1.
    QTest::newRow("press, drag, release")
        << "press 12,3; move 13,4; move 17,3; move 17,9; release 17,9"
        << "pressed 2,0; dragged 3,0; dragged 3,1; released";
    QTest::newRow("moves within one cell report nothing")
        << "press 10,10; move 14,14; move 10.5,10; release 14,10"
        << "pressed 2,2; released";
    // A stroke begun on the grid goes on reporting outside it, unclamped: 230 gives column 46 and
    // y = -1 gives row -1. The division rounds down, so -0.5 is column -1; cutting off the
    // fraction would make it 0 and hide the step back onto the grid.
    QTest::newRow("dragged past the edges and back")
        << "press 198,1; move 200,1; move 230,-1; move -0.5,100; move 0,100; release 0,100"
        << "pressed 39,0; dragged 40,0; dragged 46,-1; dragged -1,20; dragged 0,20; released";
    // The 200 pixels hold columns 0 to 39, so 200 is already one too far and -1 one too few. With
    // no stroke started, the moves and releases that follow count for nothing, even on the grid.
    QTest::newRow("press off the grid starts nothing")
        << "press 200,5; move 100,5; release 100,5; press -1,5; move 3,5; release 3,5"
        << "";
    QTest::newRow("the right button's stroke erases")
        << "right 50,50; rightmove 60,60; rightmove 62,60; rightrelease 62,60"
        << "erasing 10,10; dragged 12,12; released";
    // These moves come with no button held, as happens when a release never reached the canvas.
    // The first one ends the stroke, and the second finds none to continue.
    QTest::newRow("a move without the stroke's button ends it")
        << "right 50,50; move 60,60; move 70,70"
        << "erasing 10,10; released";
    // The right button's press at 30,30 reports nothing and its release does not end the left
    // button's stroke. The move between them still drags that stroke, to cell 6,6.
    QTest::newRow("the other button during a stroke starts none")
        << "press 10,10; right 30,30; move 30,30; rightrelease 30,30; release 30,30"
        << "pressed 2,2; dragged 6,6; released";
    QTest::newRow("moves after the release report nothing") << "press 0,0; release 0,0; move 60,60"
                                                            << "pressed 0,0; released";
}

void tst_Platform::cellCanvasReportsCells()
{
    QFETCH(QString, script);
    QFETCH(QString, reported);
    // Has no parent and is never shown: the script hands it the pointer events directly, so the
    // result does not depend on a window system.
    CellCanvas canvas(nullptr, "cells", {0, 0, 200, 200});
    QStringList log;
    auto text = [](GridCell cell) { return QString("%1,%2").arg(cell.column).arg(cell.row); };
    canvas.onPointing(
        {.pressed = [&](GridCell cell,
                        bool erasing) { log << (erasing ? "erasing " : "pressed ") + text(cell); },
         .dragged = [&](GridCell cell) { log << "dragged " + text(cell); },
         .released = [&] { log << "released"; }});
    test::runPointerScript(canvas, script);
    QCOMPARE(log.join("; "), reported);
}

void tst_Platform::cellCanvasShowsACrosshair()
{
    const CellCanvas cells(nullptr, "cells", {0, 0, 200, 200});
    const Canvas plain(nullptr, "plain", {0, 0, 200, 200});
    QCOMPARE(cells.cursor().shape(), Qt::CrossCursor);
    // The plain canvas is the counter-check that the crosshair belongs to the cell canvas and is
    // not inherited from the base.
    QCOMPARE(plain.cursor().shape(), Qt::ArrowCursor);
}

void tst_Platform::cellCanvasOffersNoContextMenu()
{
    // Inside a parent that would answer any request that reached it with a menu.
    QWidget parent;
    parent.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menus(&parent, &QWidget::customContextMenuRequested);
    parent.resize(300, 300);
    CellCanvas canvas(&parent, "cells", {0, 0, 200, 200});
    QStringList log;
    canvas.onPointing(
        {.pressed = [&](GridCell, bool erasing) { log << (erasing ? "erasing" : "pressed"); },
         .released = [&] { log << "released"; }});
    int requests = 0;
    // Sees the context menu events that reach the parent, which is where Qt passes one on when the
    // child under the pointer does not accept it. Returning false lets the event continue, so
    // counting changes nothing and the parent would still emit its signal.
    struct RequestCounter : QObject {
        int& count;
        explicit RequestCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ContextMenu) ++count;
            return false;
        }
    } counter(requests);
    parent.installEventFilter(&counter);
    parent.show();
    // The click below needs the parent's native window, and windowHandle() has one to give only
    // after the widget has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Through the window, as the system delivers it, which is where context menus are asked.
    QTest::mouseClick(parent.windowHandle(), Qt::RightButton, {}, QPoint(50, 50));
    drainEvents();
    QCOMPARE(log, QStringList({"erasing", "released"}));
    QCOMPARE(requests, 0);
    QCOMPARE(menus.count(), 0);
}

void tst_Platform::printDialogAsksThePictureSize_data()
{
    // "accept" and "reject" close the dialog as it stands; anything else is read as a side length
    // in centimetres, typed in before accepting.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("fit the page, as proposed") << "accept"
                                               << "fit";
    QTest::newRow("a side of 12.5 cm") << "12.5"
                                       << "12.5 cm";
    QTest::newRow("cancelled") << "reject"
                               << "none";
}

void tst_Platform::printDialogAsksThePictureSize()
{
    QFETCH(QString, answer);
    QFETCH(QString, chosen);
    QWidget parent;
    parent.show();
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    // With a file name set, Qt prints into that file, so the test needs no printer. The last check
    // makes sure the dialog leaves this choice as it was.
    printer.setOutputFileName(folder.filePath("Pattern.pdf"));
    QString seen;
    QTimer answering;
    // askToPrint() does not return before the dialog closes, so the answer comes from a timer that
    // fires within the dialog's event loop. It looks every 10 milliseconds until the active modal
    // widget is a print dialog, then stops so that the answer is given once.
    answering.setInterval(10);
    connect(&answering, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        answering.stop();
        auto* fit = dialog->findChild<QRadioButton*>("FitThePage");
        auto* sized = dialog->findChild<QRadioButton*>("SideOf");
        auto* side = dialog->findChild<QDoubleSpinBox*>("SideCentimetres");
        // The state is put into words before anything is changed, so it shows what the dialog
        // proposes. A control that was not found appears in the text as 0, "none" or "disabled",
        // and the comparison after the call fails with a readable message.
        seen = QString("%1 modal=%2 fit=%3 side=%4 %5")
                   .arg(dialog->windowTitle())
                   .arg(dialog->windowModality() == Qt::ApplicationModal)
                   .arg(fit && fit->isChecked())
                   .arg(side ? side->text() : QString("none"))
                   .arg(side && side->isEnabled() ? "enabled" : "disabled");
        if (answer == "reject") return dialog->reject();
        if (answer != "accept" && sized && side) {
            sized->setChecked(true);
            side->setValue(answer.toDouble());
        }
        dialog->accept();
    });
    answering.start();
    const std::optional<platform::PrintSize> size =
        platform::printDialogs().askToPrint(&parent, printer);
    QCOMPARE(seen, QString("Print modal=1 fit=1 side=15.0 cm disabled"));
    // There are three outcomes: no value when cancelled, a value without centimetres for fitting
    // the page, and one with centimetres for a chosen side. Thus 12.5 becomes "12.5 cm".
    const QString got = !size               ? QString("none")
                        : size->centimetres ? QString("%1 cm").arg(*size->centimetres)
                                            : QString("fit");
    QCOMPARE(got, chosen);
    // Printing to the file stays chosen: with no printer it is the only way to print.
    QCOMPARE(printer.outputFileName(), folder.filePath("Pattern.pdf"));
}

void tst_Platform::shiftedArrowsReachTheirHandler_data()
{
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("value");
    // The steps are dx,dy with y growing downwards, so down is 0,1 and up is 0,-1. The value
    // column stays at 50 in these rows: an arrow that went to the handler must not move the bar as
    // well.
    QTest::newRow("shift right") << true << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "1,0"
                                 << 50;
    QTest::newRow("shift left") << true << int(Qt::Key_Left) << int(Qt::ShiftModifier) << "-1,0"
                                << 50;
    QTest::newRow("shift down") << true << int(Qt::Key_Down) << int(Qt::ShiftModifier) << "0,1"
                                << 50;
    QTest::newRow("shift up") << true << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "0,-1" << 50;
    // Qt adds the keypad modifier to arrows pressed there, and it must not count against the
    // match. Comparing the modifiers with Shift alone would lose these keys.
    QTest::newRow("shift up on the keypad")
        << true << int(Qt::Key_Up) << int(Qt::ShiftModifier | Qt::KeypadModifier) << "0,-1" << 50;
    QTest::newRow("plain arrow steps the bar")
        << true << int(Qt::Key_Right) << int(Qt::NoModifier) << "" << 51;
    // A further modifier means the key is not the handler's. It falls through to the bar, which
    // steps from 50 to 49 as for a plain arrow.
    QTest::newRow("ctrl shift arrow is no shifted arrow")
        << true << int(Qt::Key_Left) << int(Qt::ShiftModifier | Qt::ControlModifier) << "" << 49;
    QTest::newRow("shift page down pages")
        << true << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << "" << 60;
    QTest::newRow("no handler: shift steps as plain")
        << false << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "" << 51;
}

void tst_Platform::shiftedArrowsReachTheirHandler()
{
    QFETCH(bool, handled);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, steps);
    QFETCH(int, value);
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::OnRelease);
    bar->setValue(50);
    QStringList seen;
    // Left unset in the last row, where Shift makes no difference and the bar steps to 51 by
    // itself.
    if (handled)
        bar->onShiftedArrow([&](int dx, int dy) { seen << QString("%1,%2").arg(dx).arg(dy); });
    QTest::keyClick(bar, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(seen.join(' '), steps);
    QCOMPARE(bar->value(), value);
}

void tst_Platform::sharedInstanceIsBuiltOnceAndOpened()
{
    TestDocument& first = TestDocument::shared();
    // The second call gives back the same window and does not open it again, so the count stays at
    // 1.
    QCOMPARE(&TestDocument::shared(), &first);
    QCOMPARE(TestDocument::openings, 1);
    QVERIFY(first.isVisible());
    first.closeWindow();
    // Forgotten as soon as closeWindow() returns, which makes the next shared() build another
    // window and opening() count a second time.
    QCOMPARE(TestDocument::existing(), nullptr);
    TestDocument& second = TestDocument::shared();
    QCOMPARE(TestDocument::openings, 2);
    drainEvents();
    // Checked after the event loop has run, when the first window is finally deleted. That late
    // deletion must not clear the record of the second window, and the count of top-level windows
    // shows that the first is gone.
    QCOMPARE(TestDocument::existing(), &second);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; }),
             1);
}

void tst_Platform::closingFromOwnHandlerForgetsAtOnce()
{
    // A QPointer turns null when its object is deleted, which lets the test tell a closed window
    // from a deleted one. After the click it is hidden but still there, as its handler was
    // running; the event loop then deletes it.
    QPointer<TestDocument> window = &TestDocument::shared();
    window->closer->click();
    QVERIFY(window);
    QVERIFY(window->closedThenFresh);
    QVERIFY(!window->isVisible());
    drainEvents();
    QVERIFY(!window);
}

void tst_Platform::contentAreaHasDesignedSizeBelowMenuBar()
{
    TestDocument& window = TestDocument::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.content()->size(), QSize(300, 200));
    QCOMPARE(window.content()->y(), window.menuBar()->widget()->height());
    // The designed 300 by 200 is the content alone. The bar's height is added on top, and the
    // equal minimum and maximum keep the user from changing the sum.
    QCOMPARE(window.size(), QSize(300, 200 + window.menuBar()->widget()->height()));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // A document window can be minimised, never maximised. The close hint draws no close box
    // of ours: it lets the window manager ask, and the request runs the window's way out.
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
}

void tst_Platform::menuEnablingProtocol()
{
    TestDocument& window = TestDocument::shared();
    MenuBar& menus = *window.menuBar();
    // Quit and Undo are set to the wrong states by hand. Emitting aboutToShow() makes the window
    // enable its items afresh without a real pop-up, which must correct both, including the one in
    // the menu that was not opened.
    menus.item("FileQuit")->setEnabled(false);
    menus.item("EditUndo")->setEnabled(true);
    QMenu* edit = window.findChild<QMenu*>("Edit");
    QVERIFY(edit);
    emit edit->aboutToShow();
    QVERIFY(menus.item("FileQuit")->isEnabled());
    QVERIFY(!menus.item("EditUndo")->isEnabled());
    QVERIFY(menus.item("EditOwn")->isEnabled());
    QCOMPARE(menus.item("FileQuit")->shortcut(), QKeySequence("Ctrl+Q"));
}

void tst_Platform::shortcutOfDisabledItemDoesNothing()
{
    TestDocument& window = TestDocument::shared();
    // Qt lets a window's shortcuts act only while that window is active, so without this wait the
    // keys could be lost and Quit would fail for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy undo(window.menuBar()->item("EditUndo"), &QAction::triggered);
    QSignalSpy quit(window.menuBar()->item("FileQuit"), &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(undo.count(), 0);
    QCOMPARE(quit.count(), 1);
}

void tst_Platform::menuBarIsBuiltAtTheFirstShow()
{
    HiddenDocument& window = HiddenDocument::shared();
    // findChild() searches all levels, so neither the bar nor a single action may exist anywhere
    // in the window. Both lines must come before show(), which creates them.
    QVERIFY(!window.findChild<QMenuBar*>());
    QVERIFY(!window.findChild<QAction*>());

    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.content()->y(), window.menuBar()->widget()->height());
    QCOMPARE(window.size(), QSize(300, 200 + window.menuBar()->widget()->height()));
    // Enabled before any menu has shown, and the handler given before the bar existed runs.
    QVERIFY(window.menuBar()->item("EditOwn")->isEnabled());
    QVERIFY(!window.menuBar()->item("EditUndo")->isEnabled());
    // trigger() does nothing on a disabled action, so the count of 1 needs both the enabling and
    // the handler to be in place.
    window.menuBar()->item("EditOwn")->trigger();
    QCOMPARE(window.ownChosen, 1);
    QSignalSpy quit(window.menuBar()->item("FileQuit"), &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quit.count(), 1);
}

void tst_Platform::popUpGetsItsItemsWhenFirstOpened()
{
    TestDocument& window = TestDocument::shared();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* edit = window.findChild<QMenu*>("Edit");
    QVERIFY(edit);
    QVERIFY(edit->actions().isEmpty());
    // The items exist, and their shortcuts and enabling work, before the pop-up is filled.
    QVERIFY(window.menuBar()->item("EditOwn")->isEnabled());

    // Gives the pop-up's entries in their order, with a separator as "-", so that one comparison
    // covers names, order and number.
    const auto itemsOf = [](const QMenu* menu) {
        QStringList items;
        for (const QAction* action : menu->actions())
            items << (action->isSeparator() ? "-" : action->objectName());
        return items;
    };
    // Opened twice because the first opening fills the pop-up. Filling again at the second would
    // double the list of three entries.
    for (int opening = 0; opening < 2; ++opening) {
        QMenuBar* bar = window.menuBar()->widget();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(edit->menuAction()).center());
        // The pop-up appears and disappears through the event loop, so both changes are waited
        // for. Going on before it has closed would make the next click on the bar close it instead
        // of opening it.
        QTRY_VERIFY(edit->isVisible());
        QCOMPARE(itemsOf(edit), QStringList({"EditUndo", "-", "EditOwn"}));
        QVERIFY(!window.menuBar()->item("EditUndo")->isEnabled());
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
    }
    QVERIFY(window.findChild<QMenu*>("File")->actions().isEmpty());
}

void tst_Platform::firstLayoutWaitsForTheFonts_data()
{
    QTest::addColumn<bool>("visibleOnCreation");
    QTest::newRow("opened visible") << true;
    QTest::newRow("built hidden, shown later") << false;
}

void tst_Platform::firstLayoutWaitsForTheFonts()
{
    QFETCH(bool, visibleOnCreation);
    int waits = 0;
    bool barBuiltButNotLaidOut = false;
    // The waiting function runs while shared() or show() is still at work, before the test has its
    // pointer. It therefore asks the class, which must already know the window at that moment.
    const auto existing = [&]() -> Window* {
        if (visibleOnCreation) return TestDocument::existing();
        return HiddenDocument::existing();
    };
    // Has to be in place before the first window is made, since that window's showing is what runs
    // it.
    Window::waitForFontsWith([&] {
        ++waits;
        const Window* window = existing();
        const QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
        // Qt sets WA_Resized once a widget has been given a size. A bar that exists without it, in
        // a window not yet visible, shows that the wait falls after the building and before the
        // first layout, which needs the fonts.
        barBuiltButNotLaidOut = bar && !window->isVisible() && !bar->testAttribute(Qt::WA_Resized);
    });
    Window* window = visibleOnCreation ? static_cast<Window*>(&TestDocument::shared())
                                       : static_cast<Window*>(&HiddenDocument::shared());
    if (!visibleOnCreation) {
        // Building a hidden window must not wait, because nothing is laid out yet; the wait
        // belongs to its first show().
        QCOMPARE(waits, 0);
        window->show();
    }
    QCOMPARE(waits, 1);
    QVERIFY(barBuiltButNotLaidOut);
    // Only the first window waits.
    TestDialog::shared();
    window->hide();
    window->show();
    QCOMPARE(waits, 1);
}

void tst_Platform::iconHasEachImagesPixels()
{
    QList<QList<unsigned>> pixels;
    QList<platform::IconPixels> images;
    for (const int side : {48, 128}) {
        // The inner lists own the pixels that images only points to, so pixels has to live as long
        // as images. Adding the second list may move the outer list's entries, but not the buffers
        // that constData() returned.
        QList<unsigned>& argb = pixels.emplaceBack(side * side, 0u);
        // Draws the diagonal from the bottom left (i = 0, row 47 of 48) to the top right (row 0,
        // column 47). Blue grows with i, so a picture that was flipped or had its rows and columns
        // swapped would not match.
        for (int i = 0; i < side; ++i) argb[(side - 1 - i) * side + i] = qRgba(200, 30, i, 255);
        // A half transparent corner checks the premultiplied form: 200, 100, 50 at alpha 128 are
        // stored as about 100, 50, 25. Treating the values as plain ones would darken or brighten
        // this pixel.
        argb[0] = qPremultiply(qRgba(200, 100, 50, 128));
        images.append({side, side, argb.constData()});
    }

    const QIcon icon = platform::iconFromPixels(images);
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(48, 48), QSize(128, 128)}));
    for (const platform::IconPixels& image : images) {
        // Converted to the same premultiplied format as the input, so the pixels can be compared
        // as raw numbers without rounding in between.
        const QImage shown =
            icon.pixmap(image.width).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), QSize(image.width, image.height));
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                QCOMPARE(reinterpret_cast<const unsigned*>(shown.constScanLine(y))[x],
                         image.argb[y * image.width + x]);
    }
}

// From here on the application's style is the deferring one, as in the program.
void tst_Platform::extensionButtonDrawsTheStylesIcon()
{
    // Taken before the style is wrapped, as the picture the button must show in the end. The arrow
    // icon is a control: the wrapper has to pass it through unchanged.
    const QImage expected = QApplication::style()
                                ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                                .pixmap(16)
                                .toImage();
    const QImage other =
        QApplication::style()->standardIcon(QStyle::SP_ArrowUp).pixmap(16).toImage();
    QVERIFY(!expected.isNull());
    const QString styleName = QApplication::style()->name();
    platform::deferExtensionButtonIcons();
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(proxy);
    // The wrapper has to stand on the style in use before, so that everything except the deferred
    // icon looks the same.
    QCOMPARE(proxy->baseStyle()->name(), styleName);
    QCOMPARE(QApplication::style()->standardIcon(QStyle::SP_ArrowUp).pixmap(16).toImage(), other);

    // Menus too wide for their bar: the extension button shows.
    QWidget window;
    auto* bar = new QMenuBar(&window);
    for (int i = 0; i < 12; ++i) bar->addMenu(QString("Menu number %1").arg(i));
    window.resize(120, 60);
    bar->resize(120, bar->sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The name Qt itself gives the button that a menu bar shows when its menus do not fit. Twelve
    // titles in 120 pixels make sure of that.
    auto* button = bar->findChild<QToolButton*>("qt_menubar_ext_button");
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->icon().pixmap(16).toImage(), expected);
    // Makes the button paint itself, so that the deferred icon is drawn as well as compared.
    button->grab();
}

void tst_Platform::clicksOnOtherWindowsBeepWhileModalIsVisible()
{
    TestDocument& document = TestDocument::shared();
    int presses = 0;
    connect(document.button, &QPushButton::clicked, [&] { ++presses; });
    TestDialog& dialog = TestDialog::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(document.button, Qt::LeftButton);
    // A menu bar acts on the press itself, not on a finished click, so it is tried separately from
    // the button. The press must beep once, giving 2 in all, and leave the File pop-up closed.
    QTest::mouseClick(document.menuBar()->widget(), Qt::LeftButton, {}, {10, 5});
    QCOMPARE(presses, 0);
    QCOMPARE(beeps, 2);
    QVERIFY(!document.findChild<QMenu*>("File")->isVisible());

    // With the dialog gone the same click reaches the button. The beeps staying at 2 show that the
    // block ends with the dialog.
    dialog.closeWindow();
    QTest::mouseClick(document.button, Qt::LeftButton);
    QCOMPARE(presses, 1);
    QCOMPARE(beeps, 2);
}

void tst_Platform::modalWindowItselfTakesClicks()
{
    // Opens a document behind the dialog, so that there is another window to block. The dialog's
    // own click must neither beep nor be swallowed.
    TestDocument::shared();
    TestDialog& dialog = TestDialog::shared();
    int presses = 0;
    connect(dialog.button, &QPushButton::clicked, [&] { ++presses; });
    QTest::mouseClick(dialog.button, Qt::LeftButton);
    QCOMPARE(presses, 1);
    QCOMPARE(beeps, 0);
}

namespace {

// Gives null unless the file dialog is the topmost modal widget, so it also tells whether a
// message box is standing in front of it.
QFileDialog* openFileDialog()
{
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

QLineEdit* nameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

// Types a location into the open file dialog's name field and presses Return.
void enterLocation(QFileDialog* dialog, const QString& location)
{
    nameField(dialog)->setText(location);
    // The key is sent directly, so the call returns only after the dialog has dealt with it,
    // including the time a message box it opens stays up.
    QTest::keyClick(nameField(dialog), Qt::Key_Return);
}

}  // namespace

void tst_Platform::saveDialogOpensInTheFolderWithTheProposedName()
{
    // A folder of the proposed name beside it must not draw the dialog inside.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("Data"));
    QString title, shownFolder, shownName;
    QStringList filters;
    // saveLocation() blocks until the dialog closes, so the timer is started first and fires in
    // the dialog's event loop. It reads everything while the dialog stands and then rejects it,
    // which is why the result is no location.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = openFileDialog();
        if (!dialog) return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        shownFolder = dialog->directory().absolutePath();
        shownName = nameField(dialog)->text();
        dialog->reject();
    });
    const std::optional<QString> chosen = fileDialogs().saveLocation(
        nullptr,
        {.title = "Keep", .filter = "text (*)", .folder = folder.path(), .proposedName = "Data"});
    QCOMPARE(chosen, std::nullopt);
    QCOMPARE(title, QString("Keep"));
    QCOMPARE(filters, QStringList({"text (*)"}));
    // Were the proposed name taken as a place to go to, this would be the Data folder inside and
    // the name field would not hold "Data".
    QCOMPARE(shownFolder, folder.path());
    QCOMPARE(shownName, QString("Data"));
}

void tst_Platform::saveDialogRefusesAFolderThatDoesNotExist()
{
    QTemporaryDir folder;
    // The folder "missing" is never created, so a file inside it cannot be saved there.
    const QString missing = folder.filePath("missing/drawing");
    QString message;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = openFileDialog();
        if (!dialog) return;
        // The refusal shows a message over the dialog; it is read and dismissed.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        // This call lasts until the message box is closed. Its event loop runs the inner timer,
        // which must therefore be started before the location is entered.
        enterLocation(dialog, missing);
        // Visible alone is not enough: the dialog has to be the topmost modal widget again, with
        // the message gone. Only then is a good location entered, which ends saveLocation().
        stayedOpen = dialog->isVisible() && openFileDialog() == dialog;
        enterLocation(dialog, folder.filePath("drawing"));
    });
    const std::optional<QString> chosen = fileDialogs().saveLocation(
        nullptr,
        {.title = "Keep", .filter = "text (*)", .folder = folder.path(), .proposedName = "Data"});
    QVERIFY(stayedOpen);
    QVERIFY2(message.contains(folder.filePath("missing")), qPrintable(message));
    QCOMPARE(chosen, std::optional(folder.filePath("drawing")));
}

void tst_Platform::windowIsAnnouncedByItsKind_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("document window is a frame") << false << int(QAccessible::Window) << "Document";
    QTest::newRow("program-modal window is a dialog")
        << true << int(QAccessible::Dialog) << "Dialog";
}

void tst_Platform::windowIsAnnouncedByItsKind()
{
    QFETCH(bool, dialog);
    QFETCH(int, role);
    QFETCH(QString, name);
    // The two classes share only Window as a usable type, so each branch is cast to it before the
    // choice. Just the window the row asks for is built.
    Window* window = dialog ? static_cast<Window*>(&TestDialog::shared())
                            : static_cast<Window*>(&TestDocument::shared());
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(window);
    QVERIFY(interface);
    QCOMPARE(int(interface->role()), role);
    QCOMPARE(interface->text(QAccessible::Name), name);
}

void tst_Platform::hiddenControlIsNotListed()
{
    TestDocument& window = TestDocument::shared();
    // Shadow and word have the same text in the same place, so a reader that listed both would say
    // the word twice.
    QLabel* shadow = makeLabel(window.content(), "shadow", {10, 70, 40, 16}, "Word", Qt::black);
    QLabel* word = makeLabel(window.content(), "word", {10, 70, 40, 16}, "Word", Qt::red);
    hideFromAssistiveTechnology(shadow);
    const QObjectList listed = accessibleChildren(window.content());
    QVERIFY(listed.contains(word));
    QVERIFY(listed.contains(window.button));
    QVERIFY(!listed.contains(shadow));
    QAccessibleInterface* content = QAccessible::queryAccessibleInterface(window.content());
    QCOMPARE(content->indexOfChild(QAccessible::queryAccessibleInterface(shadow)), -1);
    // Goes from child to index and back. The hidden label was made before the word, so an index
    // that still counted it would be one too high, and child() would give a different object.
    const int wordIndex = content->indexOfChild(QAccessible::queryAccessibleInterface(word));
    QCOMPARE(content->child(wordIndex)->object(), word);
}

void tst_Platform::canvasAnnouncesOnlyRealDescriptionChanges()
{
    TestDocument& window = TestDocument::shared();
    QString description = "first";
    window.canvas->describeWith([&] { return description; });
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(window.canvas);
    QCOMPARE(int(interface->role()), int(QAccessible::Canvas));
    QCOMPARE(interface->text(QAccessible::Description), QString("first"));

    int afterSame = 0;
    int afterChange = 0;
    {
        // The reader counts as listening only inside this block. The counts are kept in variables
        // declared outside it, so that the comparisons can follow once it has ended.
        const test::ReaderListening reader;
        accessibilityEvents().clear();
        window.canvas->descriptionMayHaveChanged();
        afterSame = eventCount(window.canvas, QAccessible::DescriptionChanged);
        description = "second";
        // Called twice after one change: the first call announces "second", the next finds nothing
        // new. The log is not cleared in between, so the total of 1 also covers the earlier call
        // with "first".
        window.canvas->descriptionMayHaveChanged();
        window.canvas->descriptionMayHaveChanged();
        afterChange = eventCount(window.canvas, QAccessible::DescriptionChanged);
    }
    QCOMPARE(afterSame, 0);
    QCOMPARE(afterChange, 1);
    QCOMPARE(interface->text(QAccessible::Description), QString("second"));
}

void tst_Platform::canvasDescribesNothingWithoutAReader()
{
    TestDocument& window = TestDocument::shared();
    int described = 0;
    // Counts its own runs and gives a different text each time. If the canvas asked for it at all,
    // both the count and a change event would show it.
    window.canvas->describeWith([&] { return QString::number(++described); });
    accessibilityEvents().clear();
    QVERIFY(!assistiveTechnologyListening());
    for (int n = 0; n < 3; ++n) window.canvas->descriptionMayHaveChanged();
    QCOMPARE(described, 0);
    QCOMPARE(eventCount(window.canvas, QAccessible::DescriptionChanged), 0);
}

void tst_Platform::shownTextKeepsTheLinesInsideTheParent_data()
{
    // Positions in line heights: a line counts as shown when more than half of it is inside.
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("parentHeight");
    QTest::addColumn<QString>("shown");
    QTest::newRow("all inside") << 0.0 << 4.0 << "one two three";
    QTest::newRow("first line above") << -1.0 << 4.0 << "two three";
    // The first line spans -0.6 to 0.4, so only 0.4 of it is inside and it is dropped. At -0.4 in
    // the next row 0.6 is inside and it stays.
    QTest::newRow("first line mostly above") << -0.6 << 4.0 << "two three";
    QTest::newRow("first line mostly inside") << -0.4 << 4.0 << "one two three";
    // The second line spans -0.7 to 0.3 and is dropped along with the first; the third begins at
    // 0.3 and is whole.
    QTest::newRow("two lines above") << -1.7 << 4.0 << "three";
    // The third line spans 2.0 to 3.0 and the parent ends at 2.4, which leaves 0.4 inside.
    QTest::newRow("last line below") << 0.0 << 2.4 << "one two";
}

void tst_Platform::shownTextKeepsTheLinesInsideTheParent()
{
    QFETCH(double, top);
    QFETCH(double, parentHeight);
    QFETCH(QString, shown);
    // Taken from the font the layout uses, so the rows hold for any line height. Cutting to whole
    // pixels shifts an edge by less than one pixel, and the rows keep a tenth of a line away from
    // the half.
    const int line = QFontMetrics(layoutFont()).height();
    QWidget parent;
    parent.resize(200, int(parentHeight * line));
    // Five lines high for three lines of text, so the label itself cuts nothing off and only the
    // parent decides what is shown.
    QLabel* label = makeLabel(&parent, "label", {0, int(top * line), 200, 5 * line},
                              "one \ntwo \nthree", Qt::black);
    label->setWordWrap(true);
    QCOMPARE(shownText(*label), shown);
}

// The generated file named below has to come after the class, because a Q_OBJECT class declared in
// a .cpp file needs its moc code compiled in the same unit.
QTEST_MAIN(tst_Platform)
#include "tst_platform.moc"
