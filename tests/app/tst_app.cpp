#include "app/window1.h"
#include "editor/launch2.h"
#include "platform/menus.h"
#include "testsupport.h"

#include <QAction>
#include <QPushButton>

using namespace tessellux;
using test::drainEvents;

namespace {

QStringList visibleWindowTitles()
{
    QStringList titles;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) titles << widget->windowTitle();
    return titles;
}

}  // namespace

class tst_App : public QObject {
    Q_OBJECT

private slots:
    void init() { test::freshProgram(); }

    void startUpShowsOnlyTheEditor();
    void window1IsLaidOutButHidden();
    void drawClosesWindow1AndShowsEditor();
    void quitEndsTheProgram_data();
    void quitEndsTheProgram();
};

void tst_App::startUpShowsOnlyTheEditor()
{
    Window1::shared();
    QVERIFY(Window1::existing());
    QVERIFY(!Window1::existing()->isVisible());
    QVERIFY(launch2::existing());
    QVERIFY(QTest::qWaitForWindowExposed(launch2::existing()));
    QCOMPARE(visibleWindowTitles(), QStringList({"Tessellux!"}));
    drainEvents();
    QVERIFY(test::cellIs(*launch2::existing()->leftmain, 0, 0, penMarkerColor));
}

void tst_App::window1IsLaidOutButHidden()
{
    Window1& window = Window1::shared();
    QCOMPARE(window.windowTitle(), QString("Select Database!"));
    QCOMPARE(window.content()->size(), QSize(470, 340));
    QCOMPARE(window.content()->palette().color(QPalette::Window), QColor(33, 57, 165));
    QCOMPARE(window.quit->geometry(), QRect(13, 310, 70, 20));
    QCOMPARE(window.quit->text(), QString("Quit!"));
    QCOMPARE(window.draw->geometry(), QRect(100, 310, 70, 20));
    QCOMPARE(window.draw->text(), QString("Draw!"));
}

void tst_App::drawClosesWindow1AndShowsEditor()
{
    Window1& window = Window1::shared();
    launch2::existing()->closeWindow();
    drainEvents();
    window.draw->click();
    QCOMPARE(Window1::existing(), nullptr);
    QVERIFY(launch2::existing());
    QVERIFY(launch2::existing()->isVisible());
}

void tst_App::quitEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("editor button") << "button";
    QTest::newRow("File > Quit") << "menu";
    QTest::newRow("Ctrl+Q") << "key";
}

void tst_App::quitEndsTheProgram()
{
    QFETCH(QString, how);
    Window1::shared();
    launch2& editor = *launch2::existing();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    const int status = test::exitStatusAfter([&] {
        if (how == "button")
            QTest::mouseClick(editor.quit, Qt::LeftButton);
        else if (how == "menu")
            editor.menuBar()->item("FileQuit")->trigger();
        else
            QTest::keyClick(&editor, Qt::Key_Q, Qt::ControlModifier);
    });
    QCOMPARE(status, 0);
}

QTEST_MAIN(tst_App)
#include "tst_app.moc"
