// The program's windows: one shared instance each, closed from its own handler, laid out
// below the menu bar once the fonts are in; a modal one refuses clicks elsewhere with a beep.

#include "platform/modality.h"
#include "platform/window.h"
#include "platformfixture.h"
#include "testsupport.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace tessellux;
using namespace tessellux::platform;
using tessellux::test::drainEvents;
using tessellux::test::HiddenDocument;
using tessellux::test::TestDialog;
using tessellux::test::TestDocument;

// Each test compares openings and beeps with absolute numbers between the fixture's start() and
// finish(), so it counts on beginning with no window open and these counters at zero.
class tst_Windows : public QObject, protected test::PlatformFixture {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void sharedInstanceIsBuiltOnceAndOpened();
    void closingFromOwnHandlerForgetsAtOnce();
    void contentAreaHasDesignedSizeBelowMenuBar();
    void firstLayoutWaitsForTheFonts_data();
    void firstLayoutWaitsForTheFonts();
    void clicksOnOtherWindowsBeepWhileModalIsVisible();
    void modalWindowItselfTakesClicks();
};

void tst_Windows::sharedInstanceIsBuiltOnceAndOpened()
{
    TestDocument& first = TestDocument::shared();
    QCOMPARE(&TestDocument::shared(), &first);
    QCOMPARE(TestDocument::openings, 1);
    QVERIFY(first.isVisible());
    // closeWindow() has to clear existing() before it returns, so the second window is already
    // registered when the events drain. The check after drainEvents() shows that the first one's
    // late clean-up does not clear the newer entry.
    first.closeWindow();
    QCOMPARE(TestDocument::existing(), nullptr);
    TestDocument& second = TestDocument::shared();
    QCOMPARE(TestDocument::openings, 2);
    drainEvents();
    QCOMPARE(TestDocument::existing(), &second);
    // Counts windows of every class derived from Window, so a first document that outlived the
    // drain would make this 2.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; }),
             1);
}

void tst_Windows::closingFromOwnHandlerForgetsAtOnce()
{
    // The QPointer turns null when the window is destroyed. It must still be set right after the
    // click, because the handler that closed the window was running inside it, and must be null
    // once the events have drained.
    QPointer<TestDocument> window = &TestDocument::shared();
    window->closer->click();
    QVERIFY(window);
    QVERIFY(window->closedThenFresh);
    QVERIFY(!window->isVisible());
    drainEvents();
    QVERIFY(!window);
}

void tst_Windows::contentAreaHasDesignedSizeBelowMenuBar()
{
    TestDocument& window = TestDocument::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The bar's height is added to the designed size, not taken from it: with a bar 20 high, the
    // content starts at y 20 and the window is 300 by 220.
    QCOMPARE(window.content()->size(), QSize(300, 200));
    QCOMPARE(window.content()->y(), window.menuBar()->widget()->height());
    QCOMPARE(window.size(), QSize(300, 200 + window.menuBar()->widget()->height()));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // A document window can be minimised, never maximised. The close hint draws no close box
    // of ours: it lets the window manager ask, and the request runs the window's way out.
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
}

void tst_Windows::firstLayoutWaitsForTheFonts_data()
{
    QTest::addColumn<bool>("visibleOnCreation");
    QTest::newRow("opened visible") << true;
    QTest::newRow("built hidden, shown later") << false;
}

void tst_Windows::firstLayoutWaitsForTheFonts()
{
    QFETCH(bool, visibleOnCreation);
    int waits = 0;
    bool barBuiltButNotLaidOut = false;
    // Asked inside the hook and not before, since in the visible case the wait comes while
    // shared() is still running and has returned nothing yet.
    const auto existing = [&]() -> Window* {
        if (visibleOnCreation) return TestDocument::existing();
        return HiddenDocument::existing();
    };
    Window::waitForFontsWith([&] {
        ++waits;
        const Window* window = existing();
        const QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
        // Qt sets WA_Resized once a widget is given an explicit size, so its absence shows that no
        // layout has reached the bar. The result is false too if the hook finds no window or no
        // bar.
        barBuiltButNotLaidOut = bar && !window->isVisible() && !bar->testAttribute(Qt::WA_Resized);
    });
    Window* window = visibleOnCreation ? static_cast<Window*>(&TestDocument::shared())
                                       : static_cast<Window*>(&HiddenDocument::shared());
    if (!visibleOnCreation) {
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

void tst_Windows::clicksOnOtherWindowsBeepWhileModalIsVisible()
{
    TestDocument& document = TestDocument::shared();
    int presses = 0;
    connect(document.button, &QPushButton::clicked, [&] { ++presses; });
    TestDialog& dialog = TestDialog::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Two refused clicks make two beeps, so a press and its release count once together. The bar
    // must refuse as the button does, without opening File.
    QTest::mouseClick(document.button, Qt::LeftButton);
    QTest::mouseClick(document.menuBar()->widget(), Qt::LeftButton, {}, {10, 5});
    QCOMPARE(presses, 0);
    QCOMPARE(beeps, 2);
    QVERIFY(!document.findChild<QMenu*>("File")->isVisible());

    dialog.closeWindow();
    QTest::mouseClick(document.button, Qt::LeftButton);
    QCOMPARE(presses, 1);
    QCOMPARE(beeps, 2);
}

void tst_Windows::modalWindowItselfTakesClicks()
{
    // Opened only so that the dialog has another window to block; clicks on the dialog's own
    // button must not be caught by that.
    TestDocument::shared();
    TestDialog& dialog = TestDialog::shared();
    int presses = 0;
    connect(dialog.button, &QPushButton::clicked, [&] { ++presses; });
    QTest::mouseClick(dialog.button, Qt::LeftButton);
    QCOMPARE(presses, 1);
    QCOMPARE(beeps, 0);
}

QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
