// Every window of the program together: while About or Clear's dialog is visible, nothing the
// user does elsewhere opens anything, and the dialog's own controls and pop-ups keep working.

#include "about/about.h"
#include "aboutsupport.h"
#include "colours.h"
#include "editor/launch2.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "pointersupport.h"
#include "programsupport.h"
#include "servicesoverride.h"
#include "testsupport.h"
#include "tools/warning.h"
#include "warningsupport.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

using namespace tessellux;
using test::drainEvents;
using test::setDot;

namespace {

using test::black;

// Through the window, as the platform delivers it: a right press also asks for a context menu.
void clickThroughWindow(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    // A QWindow click takes window coordinates, so the widget's own point is mapped first. The
    // window must already have its native handle, which is why tests wait for exposure before
    // clicking through a window they just opened.
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, at));
}

// A menu run in its own loop would hold the test there: it is closed, and reported as opened.
bool rightClickOpensAMenu(QWidget* widget)
{
    // The zero timer catches a menu that runs its own loop inside the click, since that loop fires
    // the timer. The lambda writes to this local by reference, so it has to run before the
    // function returns.
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    clickThroughWindow(widget, widget->rect().center(), Qt::RightButton);
    // A menu shown without its own loop may still be open here. The "or" keeps what the timer
    // found, because by then the timer has closed the popup.
    opened = opened || QApplication::activePopupWidget();
    drainEvents();
    return opened;
}

// Visible or not.
int aboutWindows() { return test::windowsOf<about>(); }

// Opens the dialog by clicking the editor's own button. Any name other than "about" takes the path
// of the clear button.
platform::Window* openModal(const QString& which, launch2& editor)
{
    if (which == "about") {
        test::ui(editor).aboutbutton->click();
        return about::existing();
    }
    test::ui(editor).clear->click();
    return warning::existing();
}

// Takes what openModal returned: a window that is not an about is cast to warning unchecked. For
// warning the button is cancel.
QPushButton* closingButton(platform::Window* modal)
{
    if (auto* window = dynamic_cast<about*>(modal)) return test::ui(window).ok;
    return test::ui(static_cast<warning*>(modal)).cancel;
}

// By its label without the mnemonic and the shortcut.
QAction* item(QMenu& menu, const QString& label)
{
    // "&Copy\tCtrl+C" loses the ampersand, then everything from the tab on, and compares as
    // "Copy". text() returns a copy, so the action keeps its label.
    for (QAction* action : menu.actions())
        if (action->text().remove('&').section('\t', 0, 0) == label) return action;
    return nullptr;
}

}  // namespace

// Each test starts from a fresh editor, opens a dialog where it needs one, then acts on the
// editor. A refusal shows in two ways: the beep counter rises by the expected number, and the pen,
// the dots, the focus or the open windows stay as they were.
class tst_Modality : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Assigns and checks in one step. When this fails, Qt Test skips the test function, so the
        // tests can use the pointer without checking it.
        QVERIFY((editor = test::freshProgramEditor()));
        // Beeps are counted through the override, whose handler captures this object. The counter
        // is shared by all tests and data rows, so it goes back to zero for each.
        services.emplace().beep([this] { ++beeps; });
        beeps = 0;
    }
    void cleanup() { services.reset(); }

    void rightClickElsewhereOpensNothing_data();
    void rightClickElsewhereOpensNothing();
    void addressFieldMenuCopiesTheAddress();
    void scrollBarsOfferNoMenu();
    void keysElsewhereRunNothing_data();
    void keysElsewhereRunNothing();
    void editorRefusesClicksWhileDialogIsOpen();
    void editorRefusesClicksWhileAboutIsVisible();
    void drawingRefusesPressesUnderAModalWindow_data();
    void drawingRefusesPressesUnderAModalWindow();
    void refusedKeysAreHeard_data();
    void refusedKeysAreHeard();
    void refusedClickLeavesTheFocus_data();
    void refusedClickLeavesTheFocus();
    void openerIsActiveAgainAfterTheDialog_data();
    void openerIsActiveAgainAfterTheDialog();

private:
    launch2* editor = nullptr;
    int beeps = 0;
    // Optional so that an override lasts for one test: init builds it and cleanup destroys it,
    // even after a failed test.
    std::optional<test::ServicesOverride> services;
};

void tst_Modality::rightClickElsewhereOpensNothing_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QString>("target");
    for (const char* modal : {"about", "warning"}) {
        for (const char* target : {"horscroll", "redslider", "leftmain", "insta", "menu bar"})
            QTest::addRow("%s, %s", modal, target) << modal << target;
    }
}

void tst_Modality::rightClickElsewhereOpensNothing()
{
    QFETCH(QString, modal);
    QFETCH(QString, target);
    // The menu bar is reached through the editor's accessor, while the other targets are looked up
    // as children by name.
    QWidget* widget = target == "menu bar" ? editor->menuBar()->widget()
                                           : test::child<QWidget>(editor, qPrintable(target));
    QVERIFY(widget);
    // A colour other than black marks dot 0, so a click that altered it would show in the
    // comparison below.
    test::setDot(0, 9, 9, 9);
    platform::Window* window = openModal(modal, *editor);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QVERIFY(!rightClickOpensAMenu(widget));
    // Exactly one: the press and the context menu request that comes with it must not beep
    // separately.
    QCOMPARE(beeps, 1);
    QCOMPARE(dotColor(0), packRgb(9, 9, 9));

    QPushButton* button = closingButton(window);
    clickThroughWindow(button, button->rect().center(), Qt::LeftButton);
    drainEvents();
    QCOMPARE(about::existing(), nullptr);
    QCOMPARE(warning::existing(), nullptr);
    // Still one, so the click on the dialog's own button was accepted without a beep.
    QCOMPARE(beeps, 1);
}

void tst_Modality::addressFieldMenuCopiesTheAddress()
{
    // Text left on the clipboard from before could otherwise pass for a successful copy.
    QApplication::clipboard()->clear();
    test::ui(editor).aboutbutton->click();
    about* window = about::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QLineEdit* field = test::ui(window).aboutfield2;
    // The order matters: a line edit enables Copy only while text is selected, so Select All has
    // to come first. The selection must also survive the right click that opens the menu a second
    // time.
    for (const QString label : {"Select All", "Copy"}) {
        clickThroughWindow(field, field->rect().center(), Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY2(menu, "the address field's menu did not open");
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAction* action = item(*menu, label);
        QVERIFY2(action && action->isEnabled(), qPrintable(label));
        // The menu is a window of its own, so the action's rectangle within the menu is already in
        // the coordinates this click needs.
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                          menu->actionGeometry(action).center());
        drainEvents();
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
    QCOMPARE(QApplication::clipboard()->text(), about::webAddress);
    // The pop-up belongs to the dialog, so neither opening it nor choosing from it counts as a
    // refused action.
    QCOMPARE(beeps, 0);
    clickThroughWindow(test::ui(window).ok, test::ui(window).ok->rect().center(), Qt::LeftButton);
    drainEvents();
    QCOMPARE(about::existing(), nullptr);
}

// No dialog is open here. Qt's scroll bars have a context menu by default, and this checks that
// the editor's five do not show it.
void tst_Modality::scrollBarsOfferNoMenu()
{
    const test::EditorControls ui(*editor);
    for (QScrollBar* bar :
         {ui.horscroll, ui.verscroll, ui.redslider, ui.blueslider, ui.greenslider})
        QVERIFY2(!rightClickOpensAMenu(bar), qPrintable(bar->objectName()));
}

void tst_Modality::keysElsewhereRunNothing_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QKeySequence>("keys");
    for (const char* modal : {"about", "warning"}) {
        for (const char* keys : {"Ctrl+S", "Ctrl+O", "Ctrl+E", "Ctrl+Shift+C", "Alt+F", "Alt+E"})
            QTest::addRow("%s, %s", modal, keys) << modal << QKeySequence(keys);
    }
}

// The window manager may still hand the keyboard to the editor (Alt+Tab) while a dialog is up:
// its menus' keys then neither run a command nor open a menu that nothing could close.
void tst_Modality::keysElsewhereRunNothing()
{
    QFETCH(QString, modal);
    QFETCH(QKeySequence, keys);
    // Declared before the override that is given it, so it is destroyed after that override.
    test::ScriptedDialogs dialogs;
    test::ServicesOverride answering;
    answering.fileDialogs(dialogs);
    QApplication::clipboard()->clear();
    platform::Window* window = openModal(modal, *editor);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    // Gives the keys a known receiver in the editor, whatever had the focus before.
    test::ui(editor).horscroll->setFocus();

    QTest::keySequence(editor->windowHandle(), keys);
    drainEvents();
    // These checks cover the ways a key could get through: Alt+F or Alt+E would leave a pop-up, a
    // file command would fill lastSave or lastOpen, and a copied picture would be on the
    // clipboard.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(!dialogs.lastSave && !dialogs.lastOpen);
    QVERIFY(QApplication::clipboard()->image().isNull());

    QPushButton* button = closingButton(window);
    clickThroughWindow(button, button->rect().center(), Qt::LeftButton);
    drainEvents();
    QCOMPARE(about::existing(), nullptr);
    QCOMPARE(warning::existing(), nullptr);
}

void tst_Modality::editorRefusesClicksWhileDialogIsOpen()
{
    const test::EditorControls ui(*editor);
    setDot(0, 9, 9, 9);
    ui.clear->click();
    warning* dialog = warning::existing();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(ui.clear, Qt::LeftButton);
    QTest::mouseClick(ui.insta, Qt::LeftButton);
    test::clickPart(*ui.horscroll, QStyle::SC_ScrollBarAddLine);
    QTest::mouseClick(editor->menuBar()->widget(), Qt::LeftButton, {}, {10, 5});
    // One beep for each of the four clicks: clear, insta, the scroll bar's arrow and the menu bar.
    QCOMPARE(beeps, 4);
    QCOMPARE(warning::existing(), dialog);
    QCOMPARE(sketch().penX, 0);
    QCOMPARE(dotColor(0), packRgb(9, 9, 9));
    // Counts the windows as well as comparing the pointer above, so a second dialog made beside
    // the first would be noticed.
    QCOMPARE(test::windowsOf<warning>(), 1);
}

void tst_Modality::drawingRefusesPressesUnderAModalWindow_data()
{
    QTest::addColumn<QString>("opened");
    QTest::newRow("Clear's dialog") << "clear";
    QTest::newRow("About, from its button") << "aboutbutton";
    QTest::newRow("About, from the menu") << "menu";
}

void tst_Modality::drawingRefusesPressesUnderAModalWindow()
{
    const test::EditorControls ui(*editor);
    QFETCH(QString, opened);
    setDot(0, 9, 9, 9);
    // The new colour of dot 0 must be painted before the canvas image is taken below. A repaint
    // still pending would change the image later and look like a drawn stroke.
    editor->askForGridRepaint();
    drainEvents();
    platform::Window* modal = nullptr;
    QPushButton* closer = nullptr;
    if (opened == "clear") {
        ui.clear->click();
        modal = warning::existing();
        closer = test::ui(warning::existing()).cancel;
    } else if (opened == "aboutbutton") {
        ui.aboutbutton->click();
        modal = about::existing();
        closer = test::ui(about::existing()).ok;
    } else {
        // This row makes the window directly, without a click on the editor's button, so the
        // refusal cannot depend on how About was opened.
        about& window = about::createIndependent();
        modal = &window;
        closer = test::ui(window).ok;
    }
    QVERIFY(QTest::qWaitForWindowExposed(modal));
    const QImage before = ui.leftmain->image();
    test::runPointerScript(*ui.leftmain, "press 52,52; move 80,80; move 120,20; release 120,20");
    // The whole gesture beeps once, for its press: the two moves and the release that follow a
    // refused press add nothing.
    QCOMPARE(beeps, 1);
    QVERIFY(penIsHome());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QCOMPARE(ui.leftmain->image(), before);
    // Starts at 1 because dot 0 was coloured above as the marker.
    for (int i = 1; i <= lastDot; ++i) QCOMPARE(dotColor(i), black);

    // Once the window has gone, the canvas takes presses again.
    closer->click();
    drainEvents();
    // The same canvas now follows the pointer: a release at 57,52 leaves the pen at 55,50, and the
    // beep count stays at the one from the refused press.
    test::runPointerScript(*ui.leftmain, "press 52,52; move 57,52; release 57,52");
    QCOMPARE(beeps, 1);
    QCOMPARE(sketch().penX, 55);
    QCOMPARE(sketch().penY, 50);
}

void tst_Modality::editorRefusesClicksWhileAboutIsVisible()
{
    const test::EditorControls ui(*editor);
    ui.aboutbutton->click();
    QVERIFY(QTest::qWaitForWindowExposed(about::existing()));
    QTest::mouseClick(ui.aboutbutton, Qt::LeftButton);
    QTest::mouseClick(ui.insta, Qt::LeftButton);
    QCOMPARE(beeps, 2);
    QCOMPARE(dotColor(0), packRgb(0, 0, 0));
    // Hidden windows count too, so a second About that was created but not shown would fail here.
    QCOMPARE(aboutWindows(), 1);
}

void tst_Modality::refusedKeysAreHeard_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("beepsHeard");
    for (const char* modal : {"about", "warning"}) {
        QTest::addRow("%s, Right", modal) << modal << int(Qt::Key_Right) << false << 1;
        QTest::addRow("%s, Space", modal) << modal << int(Qt::Key_Space) << false << 1;
        QTest::addRow("%s, Tab", modal) << modal << int(Qt::Key_Tab) << false << 1;
        // The Alt of the Alt+Tab that brought the editor forward tried nothing.
        QTest::addRow("%s, Alt alone", modal) << modal << int(Qt::Key_Alt) << false << 0;
        QTest::addRow("%s, Shift alone", modal) << modal << int(Qt::Key_Shift) << false << 0;
        // A held key was already heard at its first press, so its repeats are expected to be
        // silent.
        QTest::addRow("%s, a held key repeating", modal)
            << modal << int(Qt::Key_Right) << true << 0;
    }
}

// A key that reaches the editor while a dialog is up does nothing there, and says so.
void tst_Modality::refusedKeysAreHeard()
{
    QFETCH(QString, modal);
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, beepsHeard);
    platform::Window* window = openModal(modal, *editor);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    test::ui(editor).horscroll->setFocus();
    // Drops anything counted while the dialog opened and the editor was activated, leaving the key
    // under test.
    beeps = 0;

    QWindow* target = editor->windowHandle();
    if (autoRepeat) {
        // keyClick cannot mark a key as repeating, so the press and the release are sent one by
        // one with the repeat flag, the last argument, set.
        QTest::simulateEvent(target, true, key, {}, {}, true);
        QTest::simulateEvent(target, false, key, {}, {}, true);
    } else {
        QTest::keyClick(target, Qt::Key(key));
    }
    drainEvents();
    QCOMPARE(beeps, beepsHeard);
    // Right would move this scroll bar and Tab would take the focus from it, so the value and the
    // focus together show that neither key acted.
    QCOMPARE(test::ui(editor).horscroll->value(), 0);
    QCOMPARE(editor->focusWidget(), test::ui(editor).horscroll);
    QVERIFY(window->isVisible());
}

void tst_Modality::refusedClickLeavesTheFocus_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QString>("control");
    for (const char* modal : {"about", "warning"})
        for (const char* control : {"quit", "clear", "redslider"})
            QTest::addRow("%s, %s", modal, control) << modal << control;
}

// Clicking Quit! under "Warning!" beeps; the focus must not be left on Quit!, where the next
// Space would end the program.
void tst_Modality::refusedClickLeavesTheFocus()
{
    QFETCH(QString, modal);
    QFETCH(QString, control);
    // The focus starts on a control that no row clicks, so any move to the clicked one is visible.
    // Opening the dialog with click() does not take the focus.
    test::ui(editor).verscroll->setFocus();
    platform::Window* window = openModal(modal, *editor);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    beeps = 0;
    auto* clicked = test::child<QWidget>(editor, qPrintable(control));
    // The exit with 7 is queued after the click has been handled. If Quit! had acted on the click,
    // the program would have been told to end before that, with a status of its own.
    QCOMPARE(test::exitStatusAfter([&] {
                 clickThroughWindow(clicked, clicked->rect().center(), Qt::LeftButton);
                 drainEvents();
                 QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
             }),
             7);
    QCOMPARE(beeps, 1);
    QCOMPARE(editor->focusWidget(), test::ui(editor).verscroll);
    QCOMPARE(test::ui(editor).redslider->value(), 0);
    QVERIFY(window->isVisible());
}

void tst_Modality::openerIsActiveAgainAfterTheDialog_data()
{
    QTest::addColumn<QString>("modal");
    QTest::newRow("about") << "about";
    QTest::newRow("warning") << "warning";
}

// Pressed from the keyboard, the dialog's button closes it; the editor is then active, its
// focus on the button that opened the dialog, and Tab goes on from there.
void tst_Modality::openerIsActiveAgainAfterTheDialog()
{
    QFETCH(QString, modal);
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QPushButton* opener = modal == "about" ? test::ui(editor).aboutbutton : test::ui(editor).clear;
    // click() does not move the focus as a mouse press can, so the opener is given it explicitly.
    // The check at the end depends on this.
    opener->setFocus();
    platform::Window* window = openModal(modal, *editor);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    closingButton(window)->click();
    drainEvents();
    // Activation comes back from the window system in its own time, so it is polled for. The focus
    // is checked afterwards because QApplication reports no focus widget while none of its windows
    // is active.
    QTRY_VERIFY(editor->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), opener);
    QCOMPARE(beeps, 0);
}

QTEST_MAIN(tst_Modality)
#include "tst_modality.moc"
