// The scroll bar: its handler runs nested when code sets it, once per user action, and as
// the bar reports, releasing or continuous.

#include "platform/scrollbar.h"
#include "platformfixture.h"
#include "testsupport.h"

#include <QTest>

using namespace tessellux;
using namespace tessellux::platform;
using tessellux::test::TestDocument;

namespace {

// Records the order in which bars' handlers run, so nesting is visible.
struct HandlerLog {
    // An entry "a>10" marks the start of a's handler with the value it saw, "<a" its return; a
    // whole pair between the two is a handler that ran nested.
    QStringList entries;
    void begin(ScrollBar& bar) { entries << bar.objectName() + ">" + QString::number(bar.value()); }
    void end(ScrollBar& bar) { entries << "<" + bar.objectName(); }
};

// Range 0 to 255, line step 1, page step 10: the expected values in the tables below rest on these
// numbers, and on a new bar standing at 0.
ScrollBar* makeBar(QWidget* parent, const char* name, ScrollBar::Reports reports)
{
    return new ScrollBar(parent, name, Qt::Horizontal, {0, 0, 128, 15}, {0, 255, 1, 10, reports});
}

}  // namespace

// Each test builds its own bars in the shared window and watches them through handlers. These hold
// references to locals of the test function, so no bar may run one after that function has
// returned.
class tst_ScrollBar : public QObject, protected test::PlatformFixture {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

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
    void shiftedArrowsReachTheirHandler_data();
    void shiftedArrowsReachTheirHandler();
};

void tst_ScrollBar::setFromCodeRunsHandlerNestedBeforeReturning()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* a = makeBar(window.content(), "a", ScrollBar::Reports::Continuously);
    ScrollBar* b = makeBar(window.content(), "b", ScrollBar::Reports::Continuously);
    HandlerLog log;
    a->onValueChanged([&] {
        log.begin(*a);
        b->setValue(a->value() + 1);
        log.end(*a);
    });
    b->onValueChanged([&] {
        log.begin(*b);
        log.end(*b);
    });
    // Traced: a takes 10 and logs "a>10", sets b to 11, b logs "b>11" and "<b", a logs "<a", and
    // only then does this call return. A handler put off to the event loop would leave "returned"
    // as the first entry.
    a->setValue(10);
    log.entries << "returned";
    QCOMPARE(log.entries, QStringList({"a>10", "b>11", "<b", "<a", "returned"}));
}

void tst_ScrollBar::setToSameValueRunsNothing()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    int runs = 0;
    bar->onValueChanged([&] { ++runs; });
    bar->setValue(0);
    QCOMPARE(runs, 0);
    bar->setValue(7);
    // Only the first 7 is a change; the repeat leaves the count at 1.
    bar->setValue(7);
    QCOMPARE(runs, 1);
}

void tst_ScrollBar::setOutOfRangeIsClampedFirst_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("runs");
    // Clamping comes before the comparison with the present value: 300 from 0 becomes 255, one
    // change, while 300 from 255 becomes 255 again, no change.
    QTest::newRow("above range") << 0 << 300 << 255 << 1;
    QTest::newRow("below range") << 10 << -20 << 0 << 1;
    QTest::newRow("above range at the top already") << 255 << 300 << 255 << 0;
    QTest::newRow("below range at zero already") << 0 << -5 << 0 << 0;
}

void tst_ScrollBar::setOutOfRangeIsClampedFirst()
{
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(int, value);
    QFETCH(int, runs);
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    // Set before the handler is attached, so that the starting value does not count as a run.
    bar->setValue(start);
    int seen = 0;
    bar->onValueChanged([&] { ++seen; });
    bar->setValue(set);
    QCOMPARE(bar->value(), value);
    QCOMPARE(seen, runs);
}

void tst_ScrollBar::setInsideOwnHandlerIsTakenSilently()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    int runs = 0;
    bar->onValueChanged([&] {
        ++runs;
        // 17 gives 17 - 7 = 10. The bar takes the 10 without running the handler again; a nested
        // run would make the count 2.
        bar->setValue(bar->value() - bar->value() % 10);
    });
    bar->setValue(17);
    QCOMPARE(runs, 1);
    QCOMPARE(bar->value(), 10);
}

void tst_ScrollBar::userActionsRunTheHandler_data()
{
    // Two kinds of action share this column: a positive number is a part of the bar to click, a
    // negative one the negated code of a key to press.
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

void tst_ScrollBar::userActionsRunTheHandler()
{
    QFETCH(int, action);
    QFETCH(int, value);
    TestDocument& window = TestDocument::shared();
    // Clicks and keys must report even on a bar that holds back the positions of a drag.
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::OnRelease);
    bar->setValue(50);
    QList<int> seen;
    bar->onValueChanged([&] { seen << bar->value(); });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (action >= 0)
        test::clickPart(*bar, QStyle::SubControl(action));
    else
        QTest::keyClick(bar, Qt::Key(-action));
    // Comparing the whole list checks the count too: a second report of the same value would fail.
    QCOMPARE(seen, QList<int>({value}));
}

void tst_ScrollBar::arrowAtEndOfRangeRunsNothing()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::OnRelease);
    bar->setValue(255);
    int runs = 0;
    bar->onValueChanged([&] { ++runs; });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    test::clickPart(*bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(runs, 0);
    QCOMPARE(bar->value(), 255);
}

void tst_ScrollBar::releaseOnlyBarReportsOnceOnRelease()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::OnRelease);
    QList<int> seen;
    bar->onValueChanged([&] { seen << bar->value(); });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Sums the reports present at each call during the drag, so a single early one makes it differ
    // from 0.
    qsizetype duringDrag = 0;
    // The drag aims at 100 or more, not exactly 100, since a bar 128 pixels wide has no pixel for
    // each of its 256 values. The expected report is therefore whatever value the drag returns.
    const int released = test::dragThumb(
        *bar, [](int position) { return position >= 100; }, [&] { duringDrag += seen.size(); });
    QCOMPARE(duringDrag, 0);
    QCOMPARE(seen, QList<int>({released}));
}

void tst_ScrollBar::continuousBarReportsEveryPosition()
{
    TestDocument& window = TestDocument::shared();
    ScrollBar* bar = makeBar(window.content(), "bar", ScrollBar::Reports::Continuously);
    QList<int> seen;
    bar->onValueChanged([&] { seen << bar->value(); });
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    test::dragThumb(
        *bar, [](int position) { return position >= 100; }, [] {});
    // Which positions occur depends on the geometry, so only the pattern is checked: more than
    // five reports, the last equal to the final value, and none going back.
    QVERIFY(seen.size() > 5);
    QCOMPARE(seen.last(), bar->value());
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
}

void tst_ScrollBar::shiftedArrowsReachTheirHandler_data()
{
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The handler's calls as "dx,dy", right and down being positive; empty means that the handler
    // must not run. A handled arrow leaves the bar at 50.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("value");
    QTest::newRow("shift right") << true << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "1,0"
                                 << 50;
    QTest::newRow("shift left") << true << int(Qt::Key_Left) << int(Qt::ShiftModifier) << "-1,0"
                                << 50;
    QTest::newRow("shift down") << true << int(Qt::Key_Down) << int(Qt::ShiftModifier) << "0,1"
                                << 50;
    QTest::newRow("shift up") << true << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "0,-1" << 50;
    // The keypad flag does not stop a key from being a shifted arrow, whereas Ctrl in the row
    // further down does, and the bar then steps as usual.
    QTest::newRow("shift up on the keypad")
        << true << int(Qt::Key_Up) << int(Qt::ShiftModifier | Qt::KeypadModifier) << "0,-1" << 50;
    QTest::newRow("plain arrow steps the bar")
        << true << int(Qt::Key_Right) << int(Qt::NoModifier) << "" << 51;
    QTest::newRow("ctrl shift arrow is no shifted arrow")
        << true << int(Qt::Key_Left) << int(Qt::ShiftModifier | Qt::ControlModifier) << "" << 49;
    QTest::newRow("shift page down pages")
        << true << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << "" << 60;
    QTest::newRow("no handler: shift steps as plain")
        << false << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "" << 51;
}

void tst_ScrollBar::shiftedArrowsReachTheirHandler()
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
    if (handled)
        bar->onShiftedArrow([&](int dx, int dy) { seen << QString("%1,%2").arg(dx).arg(dy); });
    QTest::keyClick(bar, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Joining with a space keeps repeated calls visible: two would read "1,0 1,0" and fail.
    QCOMPARE(seen.join(' '), steps);
    QCOMPARE(bar->value(), value);
}

QTEST_MAIN(tst_ScrollBar)
#include "tst_scrollbar.moc"
