/*
 * Drives the About window through its own controls and checks its layout, which addresses its Go!
 * button opens and how OK! leaves the drawing editor. Before each test init() makes a fresh editor
 * and swaps the program's beep and browser services for recorders, and cleanup() ends the swap.
 * The tests open the shared window with about::showShared(), fetch it with about::existing() and
 * click its buttons. They then read the recorded addresses, the editor's bars and canvas, and the
 * global sketch state that OK! has to reset.
 */
#include "about/about.h"
#include "aboutsupport.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "servicesoverride.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tessellux;
using test::cellIs;
using test::drainEvents;

namespace {

int aboutWindows() { return test::windowsOf<about>(); }

}  // namespace

// The About window on its own: the editor's About button runs about::showShared(), the menu
// item about::createIndependent(); tst_app checks that the program binds them so.
class tst_About : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The inner parentheses make the assigned pointer the tested value. A null editor fails
        // init(), and the test function is then skipped.
        QVERIFY((editor = test::freshEditor()));
        beeps = 0;
        opened.clear();
        // The recorders write to members of this object, which outlives the override, so they can
        // capture this.
        services.emplace().beep([this] { ++beeps; }).openWebAddress([this](const QUrl& url) {
            opened << url.toString();
        });
    }
    void cleanup() { services.reset(); }

    void layoutAndAddress();
    void fieldCannotBeEdited();
    void okBringsThePenHome();
    void okWithBarsHomeRunsNoBarHandler();
    void okWithoutEditorCreatesOne();
    void returnPressesOk();
    void goAsksTheBrowserEachTime();
    void goRefusesWhatIsNotAWebAddress_data();
    void goRefusesWhatIsNotAWebAddress();
    void sharedWindowIsReused();

private:
    // Set by init() for each test. It must not be used once a test has closed that editor.
    launch2* editor = nullptr;
    int beeps = 0;
    QStringList opened;
    // Optional so that the override can begin in init() and end in cleanup() instead of lasting as
    // long as the test object.
    std::optional<test::ServicesOverride> services;
};

void tst_About::layoutAndAddress()
{
    about::showShared();
    about* window = about::existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isProgramModal());
    QCOMPARE(window->windowTitle(), QString("About Tessellux!"));
    QCOMPARE(window->content()->size(), QSize(432, 343));
    QCOMPARE(test::ui(window).ok->geometry(), QRect(353, 43, 60, 20));
    QCOMPARE(test::ui(window).ok->text(), QString("OK!"));
    QVERIFY(test::ui(window).ok->isDefault());
    QCOMPARE(test::ui(window).gou->geometry(), QRect(27, 61, 35, 24));
    QCOMPARE(test::ui(window).gou->text(), QString("Go!"));
    QVERIFY(!test::ui(window).gou->isDefault());
    QCOMPARE(test::ui(window).aboutfield2->geometry(), QRect(94, 61, 242, 24));
    QCOMPARE(test::ui(window).aboutfield2->text(), about::webAddress);
    // The built-in address has to meet the rule that goRefusesWhatIsNotAWebAddress() sets for Go!.
    QVERIFY(about::webAddress.startsWith("https://"));
}

void tst_About::fieldCannotBeEdited()
{
    about::showShared();
    QLineEdit* field = test::ui(about::existing()).aboutfield2;
    QVERIFY(field->isReadOnly());
    // A field gets the keyboard focus only in the active window, so wait before asking for it.
    QTRY_COMPARE(QApplication::activeWindow(), about::existing());
    field->setFocus();
    // Letters try to insert and Backspace tries to delete, so both kinds of edit are shown to
    // leave the text alone.
    QTest::keyClicks(field, "xyz");
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), about::webAddress);
}

void tst_About::okBringsThePenHome()
{
    const test::EditorControls ui(*editor);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    about::showShared();
    test::ui(about::existing()).ok->click();
    QCOMPARE(about::existing(), nullptr);
    QVERIFY(penIsHome());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QVERIFY(cellIs(*ui.leftmain, 0, 0, penMarkerColor));
    // The pen leaves no marker behind. It stood at (100, 50) and, as y goes home before x, passed
    // (100, 0) on its way, so both cells must show their own dot's colour again.
    QVERIFY(cellIs(*ui.leftmain, 100, 50, dotColor(dotIndexAt(100, 50))));
    QVERIFY(cellIs(*ui.leftmain, 100, 0, dotColor(dotIndexAt(100, 0))));
}

void tst_About::okWithBarsHomeRunsNoBarHandler()
{
    const test::EditorControls ui(*editor);
    // A bar handler would load this into the red slider.
    sketch().redPlane[0] = 77;
    // Both bars are already at 0, so setting them to 0 emits no valueChanged. OK! therefore has to
    // put the index back from 5 to 0 itself, while the red slider stays at 0 and does not become
    // 77.
    sketch().dotIndex = 5;
    about::showShared();
    test::ui(about::existing()).ok->click();
    QCOMPARE(ui.redslider->value(), 0);
    QCOMPARE(sketch().dotIndex, 0);
}

void tst_About::okWithoutEditorCreatesOne()
{
    about::showShared();
    // The About window outlives its editor. From here on the test goes through
    // launch2::existing(), as the old pointer belongs to the closed editor.
    editor->closeWindow();
    drainEvents();
    QCOMPARE(launch2::existing(), nullptr);
    test::ui(about::existing()).ok->click();
    QVERIFY(launch2::existing());
    QVERIFY(launch2::existing()->isVisible());
    QVERIFY(penIsHome());
}

void tst_About::returnPressesOk()
{
    about::showShared();
    about* window = about::existing();
    // A transient dialog counts as active while its editor has the focus: wait for the focus.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // Return is sent to Go!, which has the focus, and must still act as OK!: the window goes and
    // no address is opened.
    test::ui(window).gou->setFocus();
    QTest::keyClick(test::ui(window).gou, Qt::Key_Return);
    QCOMPARE(about::existing(), nullptr);
    QVERIFY(opened.isEmpty());
}

void tst_About::goAsksTheBrowserEachTime()
{
    about::showShared();
    about* window = about::existing();
    test::ui(window).gou->click();
    test::ui(window).gou->click();
    // One entry for each click, so a repeated request is not swallowed. Unlike OK!, Go! leaves the
    // window open.
    QCOMPARE(opened, QStringList({about::webAddress, about::webAddress}));
    QCOMPARE(about::existing(), window);
    QVERIFY(window->isVisible());
}

void tst_About::goRefusesWhatIsNotAWebAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://www.example.com/tessellux" << true;
    QTest::newRow("http") << "http://example.org" << true;
    QTest::newRow("a file") << "file:///etc/passwd" << false;
    QTest::newRow("a script") << "javascript:alert(1)" << false;
    QTest::newRow("a mail") << "mailto:someone@example.com" << false;
    // Refused for its scheme: it has a host.
    QTest::newRow("ftp with a host") << "ftp://example.com" << false;
    QTest::newRow("no scheme") << "www.example.com" << false;
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_About::goRefusesWhatIsNotAWebAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, opens);
    about::showShared();
    // Read-only stops the user's edits but not setText(), which is how a test can put another
    // address in the field.
    test::ui(about::existing()).aboutfield2->setText(text);
    test::ui(about::existing()).gou->click();
    QCOMPARE(opened.size(), opens ? 1 : 0);
}

void tst_About::sharedWindowIsReused()
{
    const test::EditorControls ui(*editor);
    about::showShared();
    about* window = about::existing();
    about::showShared();
    QCOMPARE(about::existing(), window);
    QCOMPARE(aboutWindows(), 1);
    test::ui(window).ok->click();
    // The count takes in hidden windows, so a closed one still waiting for its deletion would make
    // it 2 below.
    drainEvents();
    about::showShared();
    QVERIFY(about::existing());
    QCOMPARE(aboutWindows(), 1);
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
