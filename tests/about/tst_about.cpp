#include "about/about.h"
#include "editor/launch2.h"
#include "model/sketchstate.h"
#include "platform/menus.h"
#include "platform/modality.h"
#include "platform/webaddress.h"
#include "programsupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

using namespace tessellux;
using test::cellIs;
using test::drainEvents;

namespace {

int aboutWindows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += dynamic_cast<about*>(widget) != nullptr;
    return count;
}

}  // namespace

class tst_About : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY((editor = test::freshProgramEditor()));
        beeps = 0;
        opened.clear();
        platform::setBeepHandler([this] { ++beeps; });
        platform::setWebAddressOpener([this](const QUrl& url) { opened << url.toString(); });
    }
    void cleanup()
    {
        platform::setBeepHandler({});
        platform::setWebAddressOpener({});
    }

    void layoutAndAddress();
    void fieldCannotBeEdited();
    void okBringsThePenHome();
    void okWithBarsHomeRunsNoBarHandler();
    void okWithoutEditorCreatesOne();
    void returnPressesOk();
    void editorRefusesClicksWhileAboutIsVisible();
    void goAsksTheBrowserEachTime();
    void goRefusesWhatIsNotAWebAddress_data();
    void goRefusesWhatIsNotAWebAddress();
    void buttonReusesTheSharedWindow();
    void menuItemMakesAFreshWindowEachTime();

private:
    launch2* editor = nullptr;
    int beeps = 0;
    QStringList opened;
};

void tst_About::layoutAndAddress()
{
    test::ui(editor).aboutbutton->click();
    about* window = about::existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isProgramModal());
    QCOMPARE(window->windowTitle(), QString("About Tessellux!"));
    QCOMPARE(window->content()->size(), QSize(432, 343));
    QCOMPARE(window->ok->geometry(), QRect(353, 43, 60, 20));
    QCOMPARE(window->ok->text(), QString("OK!"));
    QVERIFY(window->ok->isDefault());
    QCOMPARE(window->gou->geometry(), QRect(27, 61, 35, 24));
    QCOMPARE(window->gou->text(), QString("Go!"));
    QVERIFY(!window->gou->isDefault());
    QCOMPARE(window->aboutfield2->geometry(), QRect(94, 61, 242, 24));
    QCOMPARE(window->aboutfield2->text(), about::webAddress);
    QVERIFY(about::webAddress.startsWith("https://"));
}

void tst_About::fieldCannotBeEdited()
{
    test::ui(editor).aboutbutton->click();
    QLineEdit* field = about::existing()->aboutfield2;
    QVERIFY(field->isReadOnly());
    QTRY_COMPARE(QApplication::activeWindow(), about::existing());
    field->setFocus();
    QTest::keyClicks(field, "xyz");
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), about::webAddress);
}

void tst_About::okBringsThePenHome()
{
    const test::EditorControls ui(*editor);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    ui.aboutbutton->click();
    about::existing()->ok->click();
    QCOMPARE(about::existing(), nullptr);
    QVERIFY(penIsHome());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QVERIFY(cellIs(*ui.leftmain, 0, 0, penMarkerColor));
    QVERIFY(cellIs(*ui.leftmain, 100, 50, dotColor(dotIndexAt(100, 50))));
    QVERIFY(cellIs(*ui.leftmain, 100, 0, dotColor(dotIndexAt(100, 0))));
}

void tst_About::okWithBarsHomeRunsNoBarHandler()
{
    const test::EditorControls ui(*editor);
    // A bar handler would load this into the red slider.
    sketch().redPlane[0] = 77;
    sketch().dotIndex = 5;
    ui.aboutbutton->click();
    about::existing()->ok->click();
    QCOMPARE(ui.redslider->value(), 0);
    QCOMPARE(sketch().dotIndex, 0);
}

void tst_About::okWithoutEditorCreatesOne()
{
    test::ui(editor).aboutbutton->click();
    editor->closeWindow();
    drainEvents();
    QCOMPARE(launch2::existing(), nullptr);
    about::existing()->ok->click();
    QVERIFY(launch2::existing());
    QVERIFY(launch2::existing()->isVisible());
    QVERIFY(penIsHome());
}

void tst_About::returnPressesOk()
{
    test::ui(editor).aboutbutton->click();
    about* window = about::existing();
    // A transient dialog counts as active while its editor has the focus: wait for the focus.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    window->gou->setFocus();
    QTest::keyClick(window->gou, Qt::Key_Return);
    QCOMPARE(about::existing(), nullptr);
    QVERIFY(opened.isEmpty());
}

void tst_About::editorRefusesClicksWhileAboutIsVisible()
{
    const test::EditorControls ui(*editor);
    ui.aboutbutton->click();
    QVERIFY(QTest::qWaitForWindowExposed(about::existing()));
    QTest::mouseClick(ui.aboutbutton, Qt::LeftButton);
    QTest::mouseClick(ui.insta, Qt::LeftButton);
    QCOMPARE(beeps, 2);
    QCOMPARE(dotColor(0), packRgb(0, 0, 0));
    QCOMPARE(aboutWindows(), 1);
}

void tst_About::goAsksTheBrowserEachTime()
{
    test::ui(editor).aboutbutton->click();
    about* window = about::existing();
    window->gou->click();
    window->gou->click();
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
    QTest::newRow("no scheme") << "www.example.com" << false;
    QTest::newRow("no host") << "https://" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_About::goRefusesWhatIsNotAWebAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, opens);
    test::ui(editor).aboutbutton->click();
    about::existing()->aboutfield2->setText(text);
    about::existing()->gou->click();
    QCOMPARE(opened.size(), opens ? 1 : 0);
}

void tst_About::buttonReusesTheSharedWindow()
{
    const test::EditorControls ui(*editor);
    ui.aboutbutton->click();
    about* window = about::existing();
    ui.aboutbutton->click();
    QCOMPARE(about::existing(), window);
    QCOMPARE(aboutWindows(), 1);
    window->ok->click();
    drainEvents();
    ui.aboutbutton->click();
    QVERIFY(about::existing());
    QCOMPARE(aboutWindows(), 1);
}

void tst_About::menuItemMakesAFreshWindowEachTime()
{
    QAction* item = editor->menuBar()->item("AppleAboutTessellux");
    item->trigger();
    item->trigger();
    QCOMPARE(aboutWindows(), 2);
    QCOMPARE(about::existing(), nullptr);
    test::ui(editor).aboutbutton->click();
    QCOMPARE(aboutWindows(), 3);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<about*>(widget)) {
            QVERIFY(window->isVisible());
            QCOMPARE(window->aboutfield2->text(), about::webAddress);
        }
    }
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
