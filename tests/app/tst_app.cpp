/*
 * Runs the program as wired by wireProgram() and checks how its windows, menus and commands work
 * together: what start-up shows, which menu items are enabled, what each editor button starts, and
 * how the program quits. Every test begins with test::freshProgram(), and those that use commands
 * replace the file dialogs, program folder and random numbers first, so that results are
 * repeatable. The command test records each change of the editor's bars and compares the whole
 * sequence, since the order of the changes is what is being kept. Windows are found through the
 * existing() functions of their classes or among the application's top-level widgets.
 */
#include "about/about.h"
#include "aboutsupport.h"
#include "app/programicon.h"
#include "app/window1.h"
#include "editor/launch2.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "programsupport.h"
#include "servicesoverride.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "warningsupport.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tessellux;
using test::drainEvents;

namespace {

// Hidden windows are left out, so a Window1 that exists but is not shown does not add "Select
// Database!" to the list.
QStringList visibleWindowTitles()
{
    QStringList titles;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) titles << widget->windowTitle();
    return titles;
}

// Visible or not.
int aboutWindows() { return test::windowsOf<about>(); }

// What the commands ask of the outside world, scripted for one test and put back however the
// test ends: dialogs that cancel, a folder of its own, no pacing, random numbers of 0.5.
struct ScriptedWorld {
    // The order of these members matters. They are destroyed from the last to the first, so the
    // override ends while the dialogs and the folder it was given still exist.
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    test::ServicesOverride services;

    ScriptedWorld()
    {
        services.programFolder(folder.path()).fileDialogs(dialogs).pacing(false).random([] {
            return 0.5;
        });
    }
};

// The program's editor with its View button pressed.
launch3& openViewerFromItsButton()
{
    // Pressing View replaces the editor, so this pointer must not be used after the click. The
    // function returns a reference and therefore needs the viewer to exist once the events are
    // handled.
    launch2* editor = test::freshProgramEditor();
    test::ui(editor).view->click();
    drainEvents();
    return *launch3::existing();
}

}  // namespace

class tst_App : public QObject {
    Q_OBJECT

private slots:
    // The wiring is done once for all tests, while init() runs again before each test function and
    // each of its data rows.
    void initTestCase() { wireProgram(); }
    void init() { test::freshProgram(); }

    void startUpShowsOnlyTheEditor();
    void programIconIsTheInstalledIcons_data();
    void programIconIsTheInstalledIcons();
    void window1IsLaidOutButHidden();
    void window1ShownHasTheProgramMenus();
    void drawClosesWindow1AndShowsEditor();
    void quitEndsTheProgram_data();
    void quitEndsTheProgram();
    void editorMenusGreyEverythingButQuitAndAbout();
    void commandsBringTheEditorHomeInTheirOrder_data();
    void commandsBringTheEditorHomeInTheirOrder();
    void editorButtonsStartTheirCommands_data();
    void editorButtonsStartTheirCommands();
    void menuItemMakesAFreshWindowEachTime();
    void menusInTheViewer();
    void ctrlQQuitsFromTheViewer();
};

void tst_App::programIconIsTheInstalledIcons_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("48") << 48;
    QTest::newRow("128") << 128;
}

// The compiled-in pixels show what the desktop shows from the installed files.
void tst_App::programIconIsTheInstalledIcons()
{
    QFETCH(int, side);
    const QImage file = QImage(QString(ICONS_DIR "/tessellux-%1.png").arg(side), "png")
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A file that cannot be read gives a null image of size 0 by 0 and fails here, before any
    // pixels are compared.
    QCOMPARE(file.size(), QSize(side, side));
    const QIcon icon = platform::iconFromPixels(programIcon);
    // QIcon::pixmap() may scale a larger picture down, so first make sure that this very size is
    // in the icon.
    QVERIFY(icon.availableSizes().contains(QSize(side, side)));
    // Both images are brought to one format because QImage's comparison takes the format into
    // account as well as the pixels.
    QCOMPARE(icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             file);
}

void tst_App::startUpShowsOnlyTheEditor()
{
    // Asking for Window1 must leave an editor on screen and Window1 itself hidden. Other tests
    // rely on this when they use launch2::existing() straight after this call.
    Window1::shared();
    QVERIFY(Window1::existing());
    QVERIFY(!Window1::existing()->isVisible());
    QVERIFY(launch2::existing());
    QVERIFY(QTest::qWaitForWindowExposed(launch2::existing()));
    QCOMPARE(visibleWindowTitles(), QStringList({"Tessellux!"}));
    drainEvents();
    QVERIFY(test::cellIs(*test::ui(launch2::existing()).leftmain, 0, 0, penMarkerColor));
}

// The window is not shown here, so its size, colour and button places must already be set when
// shared() returns.
void tst_App::window1IsLaidOutButHidden()
{
    Window1& window = Window1::shared();
    QCOMPARE(window.windowTitle(), QString("Select Database!"));
    QCOMPARE(window.content()->size(), QSize(470, 340));
    QCOMPARE(window.content()->palette().color(QPalette::Window), QColor(33, 57, 165));
    QCOMPARE(test::ui(window).quit->geometry(), QRect(13, 310, 70, 20));
    QCOMPARE(test::ui(window).quit->text(), QString("Quit!"));
    QCOMPARE(test::ui(window).draw->geometry(), QRect(100, 310, 70, 20));
    QCOMPARE(test::ui(window).draw->text(), QString("Draw!"));
}

void tst_App::window1ShownHasTheProgramMenus()
{
    Window1& window = Window1::shared();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.content()->size(), QSize(470, 340));
    // The menu bar takes its height from above the content, which moves down and keeps its full
    // 470 by 340.
    QCOMPARE(window.content()->y(), window.menuBar()->widget()->height());
    platform::MenuBar& menus = *window.menuBar();
    // The menu is not opened on screen. Emitting the signal by hand runs what the program does to
    // the items when the menu opens, before their state is read.
    emit window.findChild<QMenu*>("Edit")->aboutToShow();
    QVERIFY(menus.item("FileQuit")->isEnabled());
    QVERIFY(menus.item("AppleAboutTessellux")->isEnabled());
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"})
        QVERIFY2(!menus.item(name)->isEnabled(), name);

    // Hides the function of the same name above. That one counts hidden windows too, while this
    // one needs a visible window with the right title.
    const auto aboutWindows = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->isVisible() && widget->windowTitle() == "About Tessellux!";
        return count;
    };
    menus.item("AppleAboutTessellux")->trigger();
    QCOMPARE(aboutWindows(), 1);
}

void tst_App::drawClosesWindow1AndShowsEditor()
{
    Window1& window = Window1::shared();
    // With the editor gone first, the one found after the click can only have been brought up by
    // Draw!.
    launch2::existing()->closeWindow();
    drainEvents();
    test::ui(window).draw->click();
    // Window1 must be unregistered by the time click() returns, as no events are handled in
    // between.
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
    // Ctrl+Q is a shortcut of the window, and Qt matches such shortcuts only while their window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // The action is passed in rather than run beforehand, so that the quit happens inside
    // exitStatusAfter(), which hands back the status.
    const int status = test::exitStatusAfter([&] {
        if (how == "button")
            QTest::mouseClick(test::ui(editor).quit, Qt::LeftButton);
        else if (how == "menu")
            editor.menuBar()->item("FileQuit")->trigger();
        else
            QTest::keyClick(&editor, Qt::Key_Q, Qt::ControlModifier);
    });
    QCOMPARE(status, 0);
}

void tst_App::editorMenusGreyEverythingButQuitAndAbout()
{
    launch2* editor = &launch2::shared();
    platform::MenuBar& menus = *editor->menuBar();
    emit editor->findChild<QMenu*>("Edit")->aboutToShow();
    QVERIFY(menus.item("FileQuit")->isEnabled());
    QVERIFY(menus.item("AppleAboutTessellux")->isEnabled());
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"})
        QVERIFY2(!menus.item(name)->isEnabled(), name);
    // A greyed item keeps its shortcut, so the menu still shows Ctrl+A beside it.
    QCOMPARE(menus.item("EditSelectAll")->shortcut(), QKeySequence("Ctrl+A"));
    QCOMPARE(menus.item("AppleAboutTessellux")->text(), QString("About Tessellux!"));
}

void tst_App::commandsBringTheEditorHomeInTheirOrder_data()
{
    // Each bar's handler as it runs, nested ones included: setting a bar runs the handlers it
    // causes at once, so the order a command sets its bars in shows in the drawing.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("handlers");
    // The pen starts on dot 430 (20, 10), whose colour is (174, 2, 150); dot 20 on the top row
    // is (20, 60, 140). A slider's handler shows after those of the pen bar that set it.
    const QStringList yThenX = {"redslider 20", "blueslider 140", "greenslider 60", "verscroll 0",
                                "redslider 0",  "blueslider 0",   "greenslider 0",  "horscroll 0"};
    // The sliders are first set to 50. Moving x to 0 then takes the pen from dot 430 to dot 410 at
    // (0, 10), which is black here and pulls them to 0; moving y to 0 reaches dot 0, whose 50s
    // bring them back. With y first the pen would pass dot 20 instead.
    QTest::newRow("Autoweave: sliders red, blue, green, then x, then y")
        << "Autoweave"
        << QStringList{"redslider 50",  "blueslider 50",  "greenslider 50", "redslider 0",
                       "blueslider 0",  "greenslider 0",  "horscroll 0",    "redslider 50",
                       "blueslider 50", "greenslider 50", "verscroll 0"};
    // The dialog is cancelled in this row, and the pen goes home all the same. Moving y to 0 loads
    // dot 20, so the sliders log 20, 140 and 60 before the bar's own entry; moving x to 0 then
    // loads the black dot 0.
    QTest::newRow("Save Data: y, then x") << "Save" << yThenX;
    QTest::newRow("Load Data: y, then x") << "Load" << yThenX;
    // Both pen bars are at 0 already, so none of their handlers run. The load sets the sliders
    // itself from the file's 10, 20 and 30, in the order red, green, blue, where a pen bar's
    // handler would go red, blue, green.
    QTest::newRow("Load Data at home: red, green, blue")
        << "Load at home" << QStringList{"redslider 10", "greenslider 20", "blueslider 30"};
    // The menu items run the buttons' own steps.
    QTest::newRow("Ctrl+S, as Save Data") << "Ctrl+S" << yThenX;
    QTest::newRow("Ctrl+O, as Load Data") << "Ctrl+O" << yThenX;
    QTest::newRow("Ctrl+O at home, as Load Data")
        << "Ctrl+O at home" << QStringList{"redslider 10", "greenslider 20", "blueslider 30"};
    QTest::newRow("Clear, Cancel!: y, then x") << "Cancel" << yThenX;
    // The sliders are logged once although the pen moves twice. On the erased drawing dots 20 and
    // 0 are both black, so the move along x sets them to the 0 they hold and no valueChanged
    // follows.
    QTest::newRow("Clear, Proceed: y, then x on the erased drawing")
        << "Proceed"
        << QStringList{"redslider 0", "blueslider 0", "greenslider 0", "verscroll 0",
                       "horscroll 0"};
    QTest::newRow("About, OK!: y, then x") << "OK" << yThenX;
}

void tst_App::commandsBringTheEditorHomeInTheirOrder()
{
    QFETCH(QString, command);
    QFETCH(QStringList, handlers);
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    test::ServicesOverride services;
    services.programFolder(folder.path()).fileDialogs(dialogs).random([] { return 0.5; });
    launch2* editor = test::freshProgramEditor();
    QVERIFY(editor);
    // Gives dots 0, 20 and 430 values that differ in all three colours, so each slider has a
    // change to report at each stop of the pen. Products wrap at 256: dot 430 gets 174, 10 and
    // 194.
    for (int i = 0; i <= lastDot; ++i) test::setDot(i, i % 256, 3 * i % 256, 7 * i % 256);
    const bool atHome = command.endsWith("at home");
    if (!atHome) {
        // A dot covers five steps of a bar, so 100 and 50 mean column 20 and row 10. The bars are
        // moved after the dots are filled, so that the sliders hold dot 430's colours, and before
        // the log is connected, so that this move is not in it.
        test::ui(editor).horscroll->setValue(100);
        test::ui(editor).verscroll->setValue(50);
    }
    QFile file(folder.filePath("drawing"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("10\r\n20\r\n30\r\n");
    // Closing writes out what is buffered, so the load finds all three lines.
    file.close();
    // Only the load at home reads a file: the other dialogs are cancelled.
    if (atHome) dialogs.answer = file.fileName();
    // The key press works only through a shortcut of the active window, whereas the buttons are
    // clicked directly.
    if (command.startsWith("Ctrl")) QVERIFY(QTest::qWaitForWindowActive(editor));

    // Qt calls directly connected slots in the order of their connection. The log is connected
    // after the editor's own handlers, so a pen bar's entry comes after those of the sliders which
    // its handler has set.
    QStringList log;
    for (platform::ScrollBar* bar :
         {test::ui(editor).horscroll, test::ui(editor).verscroll, test::ui(editor).redslider,
          test::ui(editor).greenslider, test::ui(editor).blueslider})
        QObject::connect(bar, &QAbstractSlider::valueChanged, bar, [&log, bar](int value) {
            log << QString("%1 %2").arg(bar->objectName()).arg(value);
        });

    if (command == "Autoweave") {
        test::ui(editor).insta->click();
    } else if (command == "Save") {
        test::ui(editor).Save->click();
    } else if (command.startsWith("Load")) {
        test::ui(editor).Load->click();
    } else if (command.startsWith("Ctrl")) {
        // Character 5 is the letter after "Ctrl+", so "Ctrl+O at home" gives O. A new Ctrl row
        // with any other letter would be sent as Ctrl+O.
        QTest::keyClick(editor, command[5] == 'S' ? Qt::Key_S : Qt::Key_O, Qt::ControlModifier);
    } else if (command == "Cancel" || command == "Proceed") {
        test::ui(editor).clear->click();
        (command == "Cancel" ? test::ui(warning::existing()).cancel
                             : test::ui(warning::existing()).proceed)
            ->click();
    } else {
        // Any command name not matched above ends up here, so a new row needs a branch of its own.
        test::ui(editor).aboutbutton->click();
        test::ui(about::existing()).ok->click();
    }
    QCOMPARE(log, handlers);
    // Only a save asks where to write.
    QCOMPARE(!dialogs.proposed.isEmpty(), command == "Save" || command == "Ctrl+S");
}

void tst_App::editorButtonsStartTheirCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("started");
    QTest::newRow("Auto Weave weaves") << "insta"
                                       << "a woven drawing";
    QTest::newRow("Save Data asks where to save") << "Save"
                                                  << "Save Data's dialog";
    QTest::newRow("Load Data asks what to load") << "Load"
                                                 << "Load Data's dialog";
    QTest::newRow("Clear asks first") << "clear"
                                      << "Clear's warning";
    QTest::newRow("About shows the shared window") << "aboutbutton"
                                                   << "the About window";
    QTest::newRow("View puts the viewer in the editor's place") << "view"
                                                                << "the viewer alone";
}

// The commands are tested in their layers' tests; here, that each button starts its own.
void tst_App::editorButtonsStartTheirCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, started);
    const ScriptedWorld world;
    launch2* editor = test::freshProgramEditor();
    QVERIFY(editor);
    test::child<QPushButton>(editor, qPrintable(button))->click();

    // Every trace is looked for, not just the expected one. A button that starts the wrong
    // command, or a second one besides its own, makes the lists differ.
    QStringList seen;
    // A fresh drawing is black at dot 0, and a weave with random numbers of 0.5 puts colour there.
    if (dotColor(0) != packRgb(0, 0, 0)) seen << "a woven drawing";
    if (world.dialogs.lastSave) seen << "Save Data's dialog";
    if (world.dialogs.lastOpen) seen << "Load Data's dialog";
    if (warning::existing()) seen << "Clear's warning";
    if (about::existing()) seen << "the About window";
    // The viewer takes the editor's place, so finding it is not enough: the editor must be gone
    // too.
    if (launch3::existing() && !launch2::existing()) seen << "the viewer alone";
    QCOMPARE(seen, QStringList{started});
}

void tst_App::menuItemMakesAFreshWindowEachTime()
{
    launch2* editor = test::freshProgramEditor();
    QVERIFY(editor);
    QAction* item = editor->menuBar()->item("AppleAboutTessellux");
    item->trigger();
    item->trigger();
    QCOMPARE(aboutWindows(), 2);
    // Windows made by the menu item are independent and do not become the shared one, so
    // existing() stays null with two of them open. The editor's button then adds the shared window
    // as a third.
    QCOMPARE(about::existing(), nullptr);
    test::ui(editor).aboutbutton->click();
    QCOMPARE(aboutWindows(), 3);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The editor is among the top-level widgets as well; the cast picks out the About windows,
        // shared or not.
        if (auto* window = dynamic_cast<about*>(widget)) {
            QVERIFY(window->isVisible());
            QCOMPARE(test::ui(window).aboutfield2->text(), about::webAddress);
        }
    }
}

void tst_App::menusInTheViewer()
{
    launch3& viewer = openViewerFromItsButton();
    platform::MenuBar& menus = *viewer.menuBar();
    emit viewer.findChild<QMenu*>("Edit")->aboutToShow();
    QVERIFY(menus.item("FileQuit")->isEnabled());
    // About Tessellux! is greyed along with the Edit items here, whereas in the editor and in
    // Window1 it is enabled.
    for (const char* name :
         {"AppleAboutTessellux", "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditSelectAll"})
        QVERIFY2(!menus.item(name)->isEnabled(), name);
}

void tst_App::ctrlQQuitsFromTheViewer()
{
    launch3& viewer = openViewerFromItsButton();
    // As in the editor, the shortcut is matched only once the window is active. The quit must work
    // from here too, where the viewer has replaced the editor.
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    QCOMPARE(
        test::exitStatusAfter([&] { QTest::keyClick(&viewer, Qt::Key_Q, Qt::ControlModifier); }),
        0);
}

QTEST_MAIN(tst_App)
#include "tst_app.moc"
