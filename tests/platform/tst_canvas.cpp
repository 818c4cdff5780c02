// The canvases: drawing clipped to them, the handler repaint from the event loop, the screen
// refresh that runs no handler, and the cell canvas's cells, crosshair and menu.

#include "platform/background.h"
#include "platform/canvas.h"
#include "platform/cellcanvas.h"
#include "platformfixture.h"
#include "pointersupport.h"
#include "testsupport.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace tessellux;
using namespace tessellux::platform;
using tessellux::test::drainEvents;
using tessellux::test::TestDocument;

// Qt Test runs init() and cleanup() around every test function and every data row. Most tests that
// count handler repaints drain the event loop and reset the counter first, while the test of the
// first show needs both untouched.
class tst_Canvas : public QObject, protected test::PlatformFixture {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void fillIsClippedToTheCanvas();
    void handlerRepaintRunsFromEventLoopOnce();
    void firstShowAsksForHandlerRepaint();
    void screenRefreshShowsImageWithoutRunningHandler();
    void screenRefreshDeliversNoPostedEvent();
    void cellCanvasReportsCells_data();
    void cellCanvasReportsCells();
    void cellCanvasShowsACrosshair();
    void cellCanvasOffersNoContextMenu();
};

void tst_Canvas::fillIsClippedToTheCanvas()
{
    TestDocument& window = TestDocument::shared();
    Canvas& canvas = *window.canvas;
    canvas.setDrawColor(0x000000);
    canvas.fillRect(0, 0, 100, 100);
    canvas.setDrawColor(0x123456);
    // Covers -3 to 1 on both axes, so pixel 1,1 is the last one painted and 2,2 keeps the black.
    canvas.fillRect(-3, -3, 5, 5);
    // Covers 98 to 102, so 99,99 is painted and 97,97 just before it stays black.
    canvas.fillRect(98, 98, 5, 5);
    canvas.fillRect(200, 0, 5, 5);
    // Rows -210 to -206 lie wholly above the canvas, so nothing of this fill may show up inside
    // it.
    canvas.fillRect(0, -210, 5, 5);
    QCOMPARE(canvas.pixel(0, 0), Rgb(0x123456));
    QCOMPARE(canvas.pixel(1, 1), Rgb(0x123456));
    QCOMPARE(canvas.pixel(2, 2), Rgb(0x000000));
    QCOMPARE(canvas.pixel(99, 99), Rgb(0x123456));
    QCOMPARE(canvas.pixel(97, 97), Rgb(0x000000));
    QCOMPARE(canvas.pixel(50, 0), Rgb(0x000000));
}

void tst_Canvas::handlerRepaintRunsFromEventLoopOnce()
{
    TestDocument& window = TestDocument::shared();
    // The first show asks for a handler repaint of its own. Were it still waiting here, it would
    // blur the count below.
    drainEvents();
    window.handlerRepaints = 0;
    window.canvas->requestHandlerRepaint();
    window.canvas->requestHandlerRepaint();
    // A request only leaves work for the event loop; the handler never runs inside the call. The
    // two requests then end in a single run.
    QCOMPARE(window.handlerRepaints, 0);
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
}

void tst_Canvas::firstShowAsksForHandlerRepaint()
{
    TestDocument& window = TestDocument::shared();
    // No drain may come before this line: the test needs the first show's request still waiting.
    QCOMPARE(window.handlerRepaints, 0);
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
    // Showing the window again is no first show, so the count stays at 1.
    window.hide();
    window.show();
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
}

void tst_Canvas::screenRefreshShowsImageWithoutRunningHandler()
{
    TestDocument& window = TestDocument::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    drainEvents();
    // Reset only after the window is exposed and the queue is empty, so that the repaint from the
    // first show is not counted.
    window.handlerRepaints = 0;
    window.canvas->setDrawColor(0xff0000);
    window.canvas->fillRect(10, 10, 5, 5);
    // A covered and uncovered window repaints through paintEvent only.
    window.repaint();
    // update() only schedules a paint, which drainEvents() then delivers, whereas repaint() above
    // paints at once.
    window.canvas->update();
    drainEvents();
    const QImage screen = window.canvas->grab().toImage();
    // The mask drops the alpha byte, leaving only the colour to compare. Pixel 12,12 lies inside
    // the filled square, which spans 10 to 14.
    QCOMPARE(screen.pixel(12, 12) & 0xffffff, 0xff0000u);
    QCOMPARE(window.handlerRepaints, 0);
}

void tst_Canvas::screenRefreshDeliversNoPostedEvent()
{
    TestDocument& window = TestDocument::shared();
    drainEvents();
    window.handlerRepaints = 0;
    window.canvas->requestHandlerRepaint();
    int clicks = 0;
    connect(window.button, &QPushButton::clicked, [&] { ++clicks; });
    // A queued call is a posted event, so it waits beside the handler repaint. The two stand for
    // the canvas's own work and for foreign work.
    QMetaObject::invokeMethod(window.button, &QPushButton::click, Qt::QueuedConnection);
    for (int n = 0; n < 100000; ++n) refreshScreenIfFrameDue();
    QCOMPARE(window.handlerRepaints, 0);
    QCOMPARE(clicks, 0);
    // Both now arrive exactly once, which shows that the refreshes had held them back rather than
    // lost them.
    drainEvents();
    QCOMPARE(window.handlerRepaints, 1);
    QCOMPARE(clicks, 1);
}

void tst_Canvas::cellCanvasReportsCells_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("reported");
    // A cell is 5 wide and high: 12,3 lies in cell 2,0 and so does 13,4, which is why that move is
    // silent. 17,3 enters 3,0 and 17,9 enters 3,1.
    QTest::newRow("press, drag, release")
        << "press 12,3; move 13,4; move 17,3; move 17,9; release 17,9"
        << "pressed 2,0; dragged 3,0; dragged 3,1; released";
    QTest::newRow("moves within one cell report nothing")
        << "press 10,10; move 14,14; move 10.5,10; release 14,10"
        << "pressed 2,2; released";
    // Cells are rounded down, not towards zero: -0.5 gives column -1, where cutting off the
    // fraction would give 0 and swallow the next step. A stroke begun on the grid goes on beyond
    // it, so 230 reports column 46 although the last one is 39.
    QTest::newRow("dragged past the edges and back")
        << "press 198,1; move 200,1; move 230,-1; move -0.5,100; move 0,100; release 0,100"
        << "pressed 39,0; dragged 40,0; dragged 46,-1; dragged -1,20; dragged 0,20; released";
    // At 200 wide the columns run from 0 to 39, so a press at 200 or -1 is outside. Moving onto
    // the grid afterwards does not start a stroke late.
    QTest::newRow("press off the grid starts nothing")
        << "press 200,5; move 100,5; release 100,5; press -1,5; move 3,5; release 3,5"
        << "";
    QTest::newRow("the right button's stroke erases")
        << "right 50,50; rightmove 60,60; rightmove 62,60; rightrelease 62,60"
        << "erasing 10,10; dragged 12,12; released";
    // The first such move reports the release and no drag to 12,12; the second finds no stroke
    // left.
    QTest::newRow("a move without the stroke's button ends it")
        << "right 50,50; move 60,60; move 70,70"
        << "erasing 10,10; released";
    // The stroke belongs to the button that began it. 30,30 is reported once, as a drag to 6,6,
    // and the right button's release does not end the stroke.
    QTest::newRow("the other button during a stroke starts none")
        << "press 10,10; right 30,30; move 30,30; rightrelease 30,30; release 30,30"
        << "pressed 2,2; dragged 6,6; released";
    QTest::newRow("moves after the release report nothing") << "press 0,0; release 0,0; move 60,60"
                                                            << "pressed 0,0; released";
}

void tst_Canvas::cellCanvasReportsCells()
{
    QFETCH(QString, script);
    QFETCH(QString, reported);
    CellCanvas canvas(nullptr, "cells", {0, 0, 200, 200});
    QStringList log;
    // Writes cells in the same form as the data rows, so the joined log can be compared as one
    // string that also fixes the order of the calls.
    auto text = [](GridCell cell) { return QString("%1,%2").arg(cell.column).arg(cell.row); };
    canvas.onPointing(
        {.pressed = [&](GridCell cell,
                        bool erasing) { log << (erasing ? "erasing " : "pressed ") + text(cell); },
         .dragged = [&](GridCell cell) { log << "dragged " + text(cell); },
         .released = [&] { log << "released"; }});
    test::runPointerScript(canvas, script);
    QCOMPARE(log.join("; "), reported);
}

void tst_Canvas::cellCanvasShowsACrosshair()
{
    const CellCanvas cells(nullptr, "cells", {0, 0, 200, 200});
    const Canvas plain(nullptr, "plain", {0, 0, 200, 200});
    QCOMPARE(cells.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(plain.cursor().shape(), Qt::ArrowCursor);
}

void tst_Canvas::cellCanvasOffersNoContextMenu()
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
    // Counts the requests that reach the parent, whatever its menu policy makes of them. Returning
    // false lets each event go on, so the signal spy still gets its chance to see it.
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
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Through the window, as the system delivers it, which is where context menus are asked.
    QTest::mouseClick(parent.windowHandle(), Qt::RightButton, {}, QPoint(50, 50));
    drainEvents();
    // The stroke shows that the click did reach the canvas; without it, the two zeros below would
    // also hold for a click that went astray.
    QCOMPARE(log, QStringList({"erasing", "released"}));
    QCOMPARE(requests, 0);
    QCOMPARE(menus.count(), 0);
}

QTEST_MAIN(tst_Canvas)
#include "tst_canvas.moc"
