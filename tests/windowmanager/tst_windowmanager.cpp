// What the window manager may ask of the program's windows: to close them, to grow them, to
// minimise them; and where it shows dialogs and the editor and viewer that replace each other.

#include "about/about.h"
#include "aboutsupport.h"
#include "app/programwiring.h"
#include "app/window1.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "platform/files.h"
#include "platform/modality.h"
#include "platform/picturedialogs.h"
#include "servicesoverride.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "viewersupport.h"
#include "warningsupport.h"

#include <QtTest/qtestspontaneevent.h>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace tessellux;
using test::cellIs;
using test::drainEvents;
using test::setDot;

namespace {

// What a window manager's close request delivers: a spontaneous close event, through the
// window's native window where it has one. True if the window accepted it.
bool requestClose(QWidget& window)
{
    // An event starts out accepted, so a false result means that the window actively refused it.
    QCloseEvent event;
    // Qt marks events from the system as spontaneous; this helper from Qt Test sets that mark on
    // an event made by hand.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Going through the native window takes the same path as a real request. A window that was
    // never shown may have none, and then the widget gets the event directly.
    if (QWindow* native = window.windowHandle())
        QCoreApplication::sendEvent(native, &event);
    else
        QCoreApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

// Runs the action in the event loop; 0 if it quit the program, 7 if the loop ran on.
int statusAfter(const std::function<void()>& action)
{
    // The timer is started only after the action returns, so it cannot fire in a dialog's loop
    // that the action runs. An exit requested by the action itself comes first, and its status
    // stands.
    return test::exitStatusAfter([action] {
        action();
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
}

// A window of the program's own that is alive is on screen: a close request never leaves one
// hidden, where the next reference would find it but nobody could see it.
QStringList hiddenButAlive()
{
    QStringList hidden;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<platform::Window*>(widget);
        // Window1 is exempt because it stays hidden while the program runs. Widgets that are not
        // the program's own windows are skipped by the cast.
        if (window && window != Window1::existing() && !window->isVisible())
            hidden << window->objectName();
    }
    return hidden;
}

}  // namespace

// Each test starts the whole program, makes a request of one of its windows and checks which way
// out that window takes. init() leaves an exposed editor with no beeps counted, and cleanup()
// checks after every test that no window was left alive but hidden.
class tst_WindowManager : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The tests press the program's real buttons, so what those buttons run has to be bound
        // before any window is made.
        wireProgram();
        test::freshProgram();
        // Started as the program starts, so that there is a Window1 to ask.
        Window1::shared();
        editor = launch2::existing();
        QVERIFY(editor);
        // Close requests and positions need a native window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        drainEvents();
        beeps = 0;
        // Installed after the start, so only beeps caused by the test are counted.
        services.emplace().beep([this] { ++beeps; });
    }
    void cleanup()
    {
        services.reset();
        // Windows waiting to be deleted go here; otherwise the check below would report them as
        // hidden.
        drainEvents();
        QVERIFY2(hiddenButAlive().isEmpty(), qPrintable(hiddenButAlive().join(", ")));
    }

    void closeRequestOnTheEditorQuits();
    void closeRequestOnTheViewerBringsBackTheEditor();
    void closeRequestOnTheWarningCancels();
    void closeRequestOnAboutPressesOk_data();
    void closeRequestOnAboutPressesOk();
    void closeRequestOnWindow1IsIgnored();
    void closeRequestOnTheEditorBeepsWhileAModalIsUp_data();
    void closeRequestOnTheEditorBeepsWhileAModalIsUp();
    void closeRequestsUnderAStandardDialogAreRefused_data();
    void closeRequestsUnderAStandardDialogAreRefused();
    void windowClosedUnderARunningDialogLivesUntilItEnds();
    void activatedEditorGivesTheFrontBackToItsDialog_data();
    void activatedEditorGivesTheFrontBackToItsDialog();
    void windowsAskForNoCloseOrMaximiseButton();

    void growingLeavesTheDesignedSize_data();
    void growingLeavesTheDesignedSize();
    void minimisedEditorComesBackIntact();
    void dialogsAreTransientForAndOverTheEditor_data();
    void dialogsAreTransientForAndOverTheEditor();
    void viewerAndEditorTakeEachOthersPlace();
    void viewerStaysOnTheScreen();

private:
    // Not owned. It dangles once the viewer has replaced the editor, so tests that come back ask
    // launch2::existing() again.
    launch2* editor = nullptr;
    int beeps = 0;
    std::optional<test::ServicesOverride> services;
};

void tst_WindowManager::closeRequestOnTheEditorQuits()
{
    // Starts as true, so the test also fails if the request was never made.
    bool accepted = true;
    QCOMPARE(statusAfter([&] { accepted = requestClose(*editor); }), 0);
    // The request is refused even here: the program quits by itself instead of letting the window
    // close.
    QVERIFY(!accepted);
    QCOMPARE(beeps, 0);
}

void tst_WindowManager::closeRequestOnTheViewerBringsBackTheEditor()
{
    setDot(0, 10, 20, 30);
    // Gives the old pen position a color, so the final canvas check shows that the dot survived
    // and that the marker left it.
    setDot(dotIndexAt(100, 50), 200, 0, 0);
    test::ui(editor).horscroll->setValue(100);
    test::ui(editor).view->click();
    launch3* viewer = launch3::existing();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    test::ui(viewer).view->click();

    // Status 7 means that the loop ran on: closing the viewer leads back to the editor, not out of
    // the program.
    QCOMPARE(statusAfter([&] { QVERIFY(!requestClose(*viewer)); }), 7);
    drainEvents();
    QCOMPARE(launch3::existing(), nullptr);
    // The editor is a new window, so the pointer from init() is not used any more.
    launch2* back = launch2::existing();
    QVERIFY(back);
    QVERIFY(back->isVisible());
    QVERIFY(penIsHome());
    QCOMPARE(test::ui(back).horscroll->value(), 0);
    QCOMPARE(test::ui(back).redslider->value(), 10);
    QCOMPARE(test::ui(back).greenslider->value(), 20);
    QCOMPARE(test::ui(back).blueslider->value(), 30);
    QCOMPARE(test::wrongCells(*test::ui(back).leftmain, test::repaintedCell), QStringList());
}

void tst_WindowManager::closeRequestOnTheWarningCancels()
{
    setDot(0, 9, 9, 9);
    setDot(5, 0, 80, 0);
    // Moves the pen off dot 0, so that its return home can be seen.
    test::ui(editor).horscroll->setValue(25);
    test::ui(editor).clear->click();
    warning* dialog = warning::existing();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    QVERIFY(!requestClose(*dialog));
    QCOMPARE(warning::existing(), nullptr);
    // Both dots are kept, which tells the Cancel way out from Proceed.
    QCOMPARE(dotColor(0), packRgb(9, 9, 9));
    QCOMPARE(dotColor(5), packRgb(0, 80, 0));
    QVERIFY(penIsHome());
    QCOMPARE(test::ui(editor).horscroll->value(), 0);
    QCOMPARE(test::ui(editor).redslider->value(), 9);
    drainEvents();
    QCOMPARE(test::wrongCells(*test::ui(editor).leftmain, test::repaintedCell), QStringList());

    // The editor takes clicks again, and Clear opens a fresh dialog.
    test::ui(editor).clear->click();
    QVERIFY(warning::existing());
    QVERIFY(QTest::qWaitForWindowExposed(warning::existing()));
    // A real mouse event, unlike click(), is subject to the dialog's modality and is refused with
    // a beep.
    QTest::mouseClick(test::ui(editor).insta, Qt::LeftButton);
    QCOMPARE(beeps, 1);
    test::ui(warning::existing()).proceed->click();
    QCOMPARE(dotColor(0), packRgb(0, 0, 0));
}

void tst_WindowManager::closeRequestOnAboutPressesOk_data()
{
    QTest::addColumn<bool>("independent");
    QTest::newRow("shared, from About!") << false;
    QTest::newRow("independent, from the menu") << true;
}

void tst_WindowManager::closeRequestOnAboutPressesOk()
{
    QFETCH(bool, independent);
    test::ui(editor).horscroll->setValue(50);
    test::ui(editor).verscroll->setValue(20);
    // Both kinds must leave the same way, though one is shared and the other is made anew by each
    // call.
    about* window = independent ? &about::createIndependent() : &about::shared();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Follows the window itself, as about::existing() no longer leads to it once it has closed.
    QPointer<about> guard(window);

    QVERIFY(!requestClose(*window));
    QCOMPARE(about::existing(), nullptr);
    QVERIFY(penIsHome());
    QCOMPARE(test::ui(editor).horscroll->value(), 0);
    QCOMPARE(test::ui(editor).verscroll->value(), 0);
    drainEvents();
    // The window is deleted only when events run, so the pointer is checked after draining.
    QVERIFY(guard.isNull());

    // The shared window has to open again after the close. It is then answered with OK, so that no
    // modal window is left for cleanup().
    test::ui(editor).aboutbutton->click();
    QVERIFY(about::existing());
    QVERIFY(about::existing()->isVisible());
    test::ui(about::existing()).ok->click();
}

void tst_WindowManager::closeRequestOnWindow1IsIgnored()
{
    Window1* start = Window1::existing();
    QCOMPARE(statusAfter([&] { QVERIFY(!requestClose(*start)); }), 7);
    QCOMPARE(Window1::existing(), start);
    // It was hidden before the request and must not be brought up by it.
    QVERIFY(!start->isVisible());
    QCOMPARE(launch2::existing(), editor);
    QVERIFY(editor->isVisible());
}

void tst_WindowManager::closeRequestOnTheEditorBeepsWhileAModalIsUp_data()
{
    QTest::addColumn<bool>("aboutWindow");
    QTest::newRow("warning") << false;
    QTest::newRow("about") << true;
}

void tst_WindowManager::closeRequestOnTheEditorBeepsWhileAModalIsUp()
{
    QFETCH(bool, aboutWindow);
    // The casts give both branches one common type, which the conditional operator needs.
    platform::Window* modal = aboutWindow ? static_cast<platform::Window*>(&about::shared())
                                          : static_cast<platform::Window*>(&warning::shared());
    QVERIFY(QTest::qWaitForWindowExposed(modal));

    // With no modal window the same request quits the program. Here it is refused, and the loop
    // runs on to status 7.
    QCOMPARE(statusAfter([&] { QVERIFY(!requestClose(*editor)); }), 7);
    QCOMPARE(beeps, 1);
    QCOMPARE(launch2::existing(), editor);
    QVERIFY(editor->isVisible());
    QVERIFY(modal->isVisible());

    // The program's own closing of a window is no request: it is not refused.
    QWidget tip(nullptr, Qt::ToolTip);
    tip.show();
    QVERIFY(tip.close());
    QVERIFY(!tip.isVisible());
    QCOMPARE(beeps, 1);

    // The dialog's own close request still goes its way out.
    QVERIFY(!requestClose(*modal));
    drainEvents();
    QCOMPARE(warning::existing(), nullptr);
    QCOMPARE(about::existing(), nullptr);
    QCOMPARE(beeps, 1);
}

namespace {

// Runs one of the standard dialogs over the window, as the commands do, until it is answered.
void runStandardDialog(const QString& which, QWidget& opener)
{
    // Each call blocks in the dialog's own event loop until it is answered. Callers therefore
    // queue the code that answers it before they call. Any name other than the first three shows
    // the failure message.
    if (which == "save")
        platform::fileDialogs().saveLocation(&opener, {.title = "Save Data",
                                                       .filter = "text (*)",
                                                       .folder = QDir::tempPath(),
                                                       .proposedName = "Data"});
    else if (which == "open")
        platform::fileDialogs().openLocation(
            &opener, {.title = "Load Data", .filter = "text (*)", .folder = QDir::tempPath()});
    else if (which == "picture size")
        platform::pictureDialogs().pictureSize(&opener, "Export Picture",
                                               "Size:", {{200, 200}, {400, 400}}, {200, 200});
    else
        platform::fileDialogs().showFailure(&opener, "Save Data", "The disk is full.");
}

}  // namespace

void tst_WindowManager::closeRequestsUnderAStandardDialogAreRefused_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("fromTheCompositor");
    // Two windows, four dialogs and two ways of asking make 16 rows.
    for (bool viewer : {false, true})
        for (const char* dialog : {"save", "open", "picture size", "failure"})
            for (bool compositor : {false, true})
                QTest::addRow("%s, %s, %s", viewer ? "viewer" : "editor", dialog,
                              compositor ? "as the program's own close" : "spontaneous")
                    << viewer << QString(dialog) << compositor;
}

// Whichever way the request comes (a Wayland compositor's close reaches Qt as the program's
// own), the window stays, nothing quits, and the refusal beeps; the dialog then goes its way.
void tst_WindowManager::closeRequestsUnderAStandardDialogAreRefused()
{
    QFETCH(bool, viewer);
    QFETCH(QString, dialog);
    QFETCH(bool, fromTheCompositor);
    setDot(0, 9, 9, 9);
    // The viewer takes the editor's place, so from here on window is the only one of the two that
    // exists.
    if (viewer) test::ui(editor).view->click();
    // A guarded pointer, because the point of the test is whether the window survives.
    QPointer<platform::Window> window =
        viewer ? static_cast<platform::Window*>(launch3::existing()) : editor;
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Where the dialog, larger than the window, fits on the screen centred over it.
    const QPoint middle = window->screen()->availableGeometry().center();
    window->move(middle - window->rect().center());
    // The move takes effect some time after the call, and a few pixels of difference are allowed
    // for the frame.
    QTRY_VERIFY((window->geometry().center() - middle).manhattanLength() <= 4);
    bool dialogUp = false;
    bool centred = false;
    bool windowStayed = false;
    int beepsUnder = 0;
    const int status = statusAfter([&] {
        // Queued before the dialog opens, so it fires inside the dialog's loop while
        // runStandardDialog() below is still blocked.
        QTimer::singleShot(0, [&] {
            QWidget* shown = platform::frontDialog();
            dialogUp = shown && shown->isVisible();
            if (!dialogUp) return;
            // The dialog must belong to the window that opened it, so that the window manager
            // keeps the two together.
            QCOMPARE(shown->windowHandle()->transientParent(), window->windowHandle());
            centred =
                (shown->geometry().center() - window->geometry().center()).manhattanLength() <= 2;
            // close() on the native window comes as the program's own request, requestClose() as a
            // spontaneous one; both must be refused.
            if (fromTheCompositor)
                window->windowHandle()->close();
            else
                requestClose(*window);
            // A click on the blocked window has to be refused too, and gives the second beep.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                              window->content()->geometry().center());
            drainEvents();
            // Tests the guarded pointer first, so a deleted window gives false instead of being
            // dereferenced.
            windowStayed = window && window->isVisible() && shown->isVisible();
            beepsUnder = beeps;
            // Ends the dialog's loop. Only then does runStandardDialog() return and the exit with
            // 7 get queued.
            static_cast<QDialog*>(shown)->reject();
        });
        runStandardDialog(dialog, *window);
    });
    QCOMPARE(status, 7);
    QVERIFY(dialogUp);
    QVERIFY(centred);
    QVERIFY(windowStayed);
    // One beep for the close request and one for the click.
    QCOMPARE(beepsUnder, 2);
    drainEvents();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(platform::frontDialog(), nullptr);
    QCOMPARE(dotColor(0), packRgb(9, 9, 9));
    // Free again: the close request goes the window's own way out.
    QCOMPARE(statusAfter([&] { requestClose(*window); }), viewer ? 7 : 0);
}

// Should the system close a window all the same, the dialog it opened runs on over it and the
// window is deleted only once the dialog is done (deleted under it, the dialog's loop would
// run on in freed memory).
void tst_WindowManager::windowClosedUnderARunningDialogLivesUntilItEnds()
{
    test::ui(editor).view->click();
    QPointer<launch3> viewer = launch3::existing();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    bool aliveUnder = false;
    // Runs inside the save dialog's loop, which the call below starts.
    QTimer::singleShot(0, [&] {
        viewer->closeWindow();
        // Would carry out a deletion that was merely postponed to the next round of events; the
        // viewer must outlast even that.
        drainEvents();
        aliveUnder = !viewer.isNull();
        if (QWidget* shown = platform::frontDialog()) static_cast<QDialog*>(shown)->reject();
    });
    runStandardDialog("save", *viewer);
    QVERIFY(aliveUnder);
    // With the dialog gone nothing holds the viewer any longer, and it is deleted now.
    drainEvents();
    QVERIFY(viewer.isNull());
}

void tst_WindowManager::activatedEditorGivesTheFrontBackToItsDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("warning") << "warning";
    QTest::newRow("about") << "about";
    QTest::newRow("save") << "save";
}

void tst_WindowManager::activatedEditorGivesTheFrontBackToItsDialog()
{
    QFETCH(QString, dialog);
    // A failed check returns from this lambda only, so its callers still go on to dismiss the
    // dialog.
    auto check = [&](QWidget* shown) {
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowActive(shown));
        editor->activateWindow();
        // The front comes back some time after the activation, so this waits. It is handed back
        // silently, as activating a window is no refused click.
        QTRY_VERIFY(shown->isActiveWindow());
        QCOMPARE(beeps, 0);
    };
    if (dialog == "save") {
        // The save dialog blocks its caller, so the check has to run from within its loop. The
        // other two dialogs return at once and are checked directly below.
        QTimer::singleShot(0, [&] {
            QWidget* shown = platform::frontDialog();
            check(shown);
            if (shown) static_cast<QDialog*>(shown)->reject();
        });
        runStandardDialog(dialog, *editor);
        return;
    }
    platform::Window* modal = dialog == "about"
                                  ? static_cast<platform::Window*>(&about::shared())
                                  : static_cast<platform::Window*>(&warning::shared());
    check(modal);
    // Closes the dialog its own way, so that none is left open for the next test.
    QVERIFY(!requestClose(*modal));
    drainEvents();
}

void tst_WindowManager::windowsAskForNoCloseOrMaximiseButton()
{
    test::ui(editor).aboutbutton->click();
    about* window = about::existing();
    QVERIFY(window);
    // Both kinds of window are covered, a main one and a dialog; the minimise button is asked of
    // the editor alone.
    for (QWidget* shown : {static_cast<QWidget*>(editor), static_cast<QWidget*>(window)}) {
        QVERIFY(!(shown->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(shown->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
    QVERIFY(editor->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!requestClose(*window));
    drainEvents();
}

void tst_WindowManager::growingLeavesTheDesignedSize_data()
{
    QTest::addColumn<bool>("viewer");
    // The state travels as an int and is turned back into window states in the test.
    QTest::addColumn<int>("state");
    QTest::newRow("editor maximised") << false << int(Qt::WindowMaximized);
    QTest::newRow("editor full screen") << false << int(Qt::WindowFullScreen);
    QTest::newRow("viewer maximised") << true << int(Qt::WindowMaximized);
    QTest::newRow("viewer full screen") << true << int(Qt::WindowFullScreen);
}

void tst_WindowManager::growingLeavesTheDesignedSize()
{
    QFETCH(bool, viewer);
    QFETCH(int, state);
    if (viewer) test::ui(editor).view->click();
    platform::Window* window =
        viewer ? static_cast<platform::Window*>(launch3::existing()) : editor;
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect before = window->geometry();
    // Kept apart from the geometry, because the content could shift inside a window whose outer
    // size is right.
    const QPoint content = window->content()->mapToGlobal(QPoint());

    window->setWindowState(Qt::WindowStates(state));
    drainEvents();
    // The window has to drop the state by itself as soon as the events have run.
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QCOMPARE(window->geometry(), before);
    QCOMPARE(window->content()->mapToGlobal(QPoint()), content);
    // Equal limits are what fixes the size against later attempts to grow it.
    QCOMPARE(window->minimumSize(), window->maximumSize());
}

void tst_WindowManager::minimisedEditorComesBackIntact()
{
    setDot(dotIndexAt(100, 50), 200, 0, 0);
    test::ui(editor).horscroll->setValue(100);
    test::ui(editor).verscroll->setValue(50);
    // Set after the pen has moved, so it recolors the dot under the pen, and slider, swatch and
    // canvas all have something to lose.
    test::ui(editor).redslider->setValue(120);
    drainEvents();
    const QImage picture = editor->content()->grab().toImage();

    editor->showMinimized();
    // Minimising is up to the window manager and takes time, so the state is waited for.
    QTRY_VERIFY(editor->isMinimized());
    editor->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    drainEvents();
    QVERIFY(!editor->isMinimized());
    QCOMPARE(launch2::existing(), editor);
    QCOMPARE(sketch().dotIndex, dotIndexAt(100, 50));
    // Compares the whole content pixel by pixel, controls included.
    QCOMPARE(editor->content()->grab().toImage(), picture);
}

void tst_WindowManager::dialogsAreTransientForAndOverTheEditor_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("warning, from Clear") << "warning";
    QTest::newRow("shared About, from About!") << "about";
    QTest::newRow("independent About, from the menu") << "independent";
}

void tst_WindowManager::dialogsAreTransientForAndOverTheEditor()
{
    QFETCH(QString, dialog);
    editor->move(120, 80);
    // The position has to be reached before a dialog opens, since the dialog is placed by where
    // the editor is then.
    QTRY_COMPARE(editor->pos(), QPoint(120, 80));
    platform::Window* window = nullptr;
    if (dialog == "warning") {
        test::ui(editor).clear->click();
        window = warning::existing();
    } else if (dialog == "about") {
        test::ui(editor).aboutbutton->click();
        window = about::existing();
    } else {
        window = &about::createIndependent();
    }
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Being transient for the editor keeps the dialog above it and lets it go along when the
    // editor is minimised.
    QCOMPARE(window->windowHandle()->transientParent(), editor->windowHandle());
    // Frames are compared, not contents, so the title bars count towards the centre.
    QCOMPARE(window->frameGeometry().center(), editor->frameGeometry().center());
    // Dialogs go with their editor: no minimise button, and no maximise anywhere.
    QVERIFY(!(window->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(editor->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(editor->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Each of the three dialogs is also closed by a request, so cleanup() finds no modal window.
    QVERIFY(!requestClose(*window));
    drainEvents();
}

void tst_WindowManager::viewerAndEditorTakeEachOthersPlace()
{
    editor->move(150, 90);
    QTRY_COMPARE(editor->pos(), QPoint(150, 90));
    // Taken before the click, since the editor is gone afterwards.
    const QPoint editorCentre = editor->frameGeometry().center();
    test::ui(editor).view->click();
    launch3* viewer = launch3::existing();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->frameGeometry().center(), editorCentre);

    // Moved in between, so the editor's new place must come from the viewer and not from a
    // position remembered from before.
    viewer->move(200, 120);
    QTRY_COMPARE(viewer->pos(), QPoint(200, 120));
    const QPoint viewerCentre = viewer->frameGeometry().center();
    test::ui(viewer).close->click();
    // This is a new editor, so its position is not simply the old window's.
    launch2* back = launch2::existing();
    QVERIFY(QTest::qWaitForWindowExposed(back));
    QCOMPARE(back->frameGeometry().center(), viewerCentre);
}

void tst_WindowManager::viewerStaysOnTheScreen()
{
    // In the corner, a viewer larger than the editor and centred on it would reach past the left
    // and top edges.
    editor->move(0, 0);
    QTRY_COMPARE(editor->pos(), QPoint(0, 0));
    test::ui(editor).view->click();
    launch3* viewer = launch3::existing();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    const QRect screen = viewer->screen()->availableGeometry();
    QVERIFY2(screen.contains(viewer->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                      .arg(viewer->x())
                                                                      .arg(viewer->y())
                                                                      .arg(viewer->width())
                                                                      .arg(viewer->height())));
    // Pushed back just as far as needed, to the very corner. This expects a screen whose available
    // area starts at (0, 0).
    QCOMPARE(viewer->pos(), QPoint(0, 0));
}

QTEST_MAIN(tst_WindowManager)
#include "tst_windowmanager.moc"
