// The menu bar: items enabled by the window in front, shortcuts of disabled items, built at
// the first show.

#include "platform/menus.h"
#include "platform/window.h"
#include "platformfixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace tessellux;
using namespace tessellux::platform;
using tessellux::test::HiddenDocument;
using tessellux::test::TestDocument;

// QTest calls init() before and cleanup() after each test slot, so start() and finish() of the
// fixture bracket each test even when a check fails. QObject has to stay the first base, because
// moc requires that of a class with several bases.
class tst_Menus : public QObject, protected test::PlatformFixture {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void menuEnablingProtocol();
    void shortcutOfDisabledItemDoesNothing();
    void menuBarIsBuiltAtTheFirstShow();
    void popUpGetsItsItemsWhenFirstOpened();
};

void tst_Menus::menuEnablingProtocol()
{
    TestDocument& window = TestDocument::shared();
    MenuBar& menus = *window.menuBar();
    // Both items are put into the opposite of the state expected below, so the checks pass only if
    // aboutToShow() works the states out again. The signal comes from Edit, yet FileQuit in the
    // other menu is put right too: one opening refreshes the whole bar.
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

void tst_Menus::shortcutOfDisabledItemDoesNothing()
{
    TestDocument& window = TestDocument::shared();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy undo(window.menuBar()->item("EditUndo"), &QAction::triggered);
    QSignalSpy quit(window.menuBar()->item("FileQuit"), &QAction::triggered);
    // Both keys take the same way into the window. The one trigger of Quit proves that shortcuts
    // arrive at all, so the zero for Undo can only come from its being disabled.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(undo.count(), 0);
    QCOMPARE(quit.count(), 1);
}

void tst_Menus::menuBarIsBuiltAtTheFirstShow()
{
    HiddenDocument& window = HiddenDocument::shared();
    QVERIFY(!window.findChild<QMenuBar*>());
    QVERIFY(!window.findChild<QAction*>());

    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.content()->y(), window.menuBar()->widget()->height());
    // The bar adds its height to the window instead of taking it from the content: a bar 22 pixels
    // high would give a window of 300 by 222.
    QCOMPARE(window.size(), QSize(300, 200 + window.menuBar()->widget()->height()));
    // Enabled before any menu has shown, and the handler given before the bar existed runs.
    QVERIFY(window.menuBar()->item("EditOwn")->isEnabled());
    QVERIFY(!window.menuBar()->item("EditUndo")->isEnabled());
    window.menuBar()->item("EditOwn")->trigger();
    QCOMPARE(window.ownChosen, 1);
    QSignalSpy quit(window.menuBar()->item("FileQuit"), &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quit.count(), 1);
}

void tst_Menus::popUpGetsItsItemsWhenFirstOpened()
{
    TestDocument& window = TestDocument::shared();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* edit = window.findChild<QMenu*>("Edit");
    QVERIFY(edit);
    QVERIFY(edit->actions().isEmpty());
    // The items exist, and their shortcuts and enabling work, before the pop-up is filled.
    QVERIFY(window.menuBar()->item("EditOwn")->isEnabled());

    const auto itemsOf = [](const QMenu* menu) {
        QStringList items;
        for (const QAction* action : menu->actions())
            items << (action->isSeparator() ? "-" : action->objectName());
        return items;
    };
    // The second opening shows that filling happens once: a pop-up filled again at each opening
    // would then list its entries twice.
    for (int opening = 0; opening < 2; ++opening) {
        QMenuBar* bar = window.menuBar()->widget();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(edit->menuAction()).center());
        QTRY_VERIFY(edit->isVisible());
        QCOMPARE(itemsOf(edit), QStringList({"EditUndo", "-", "EditOwn"}));
        QVERIFY(!window.menuBar()->item("EditUndo")->isEnabled());
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
    }
    // File was not opened in this test, so its pop-up is still unfilled although its items exist.
    QVERIFY(window.findChild<QMenu*>("File")->actions().isEmpty());
}

QTEST_MAIN(tst_Menus)
#include "tst_menus.moc"
