/*
 * Drives the editor, viewer and about windows by keyboard and click, then checks the focus order,
 * the shared sketch state, the painted pixels and the names given to assistive technology. A fresh
 * editor is made and activated before each test function and data row, so expected values count
 * from its starting state. Tests that switch windows look up the current one through existing().
 */
#include "about/about.h"
#include "aboutsupport.h"
#include "editor/launch2.h"
#include "model/sketchstate.h"
#include "programsupport.h"
#include "viewer/launch3.h"
#include "viewersupport.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>

using namespace tessellux;
using test::drainEvents;

namespace {

// Returns the name a screen reader would get. A widget without an accessible interface gives an
// empty string, so the comparison fails instead of dereferencing null.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(QAccessible::Name) : QString();
}

}  // namespace

class tst_Desktop : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The inner parentheses mark the assignment as intended; a null editor fails here.
        QVERIFY((editor = test::freshProgramEditor()));
        // Keyboard focus belongs to the active window, so without this wait focusWidget() could
        // still be null when a test uses it.
        QVERIFY(QTest::qWaitForWindowActive(editor));
    }

    void tabFollowsReadingOrder();
    void focusedBarShowsItsFocus();
    void keysMoveThePen_data();
    void keysMoveThePen();
    void keysMixTheColor();
    void spacePressesTheFocusedButton();
    void editorControlsHaveNames_data();
    void editorControlsHaveNames();
    void viewerAndAboutControlsHaveNames();

private:
    launch2* editor = nullptr;
};

void tst_Desktop::tabFollowsReadingOrder()
{
    test::ui(editor).horscroll->setFocus();
    QStringList visited;
    // The name is recorded before Tab is pressed, so 14 rounds cover the 13 controls and then
    // horscroll again, which shows that the order wraps around.
    for (int n = 0; n < 14; ++n) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The drawing, a grid to the keyboard, comes after the pen bars that steer over it.
    QCOMPARE(visited, QStringList({"horscroll", "verscroll", "leftmain", "redslider", "blueslider",
                                   "greenslider", "insta", "view", "clear", "aboutbutton", "Save",
                                   "Load", "quit", "horscroll"}));
}

void tst_Desktop::focusedBarShowsItsFocus()
{
    const test::EditorControls ui(*editor);
    ui.redslider->setFocus();
    // Taken while redslider has the focus, so this image shows horscroll without it.
    const QImage focused = ui.horscroll->grab().toImage();
    ui.horscroll->setFocus();
    const QImage withFocus = ui.horscroll->grab().toImage();
    QVERIFY(focused != withFocus);
    const QColor highlight = ui.horscroll->palette().color(QPalette::Highlight);
    // The differing images only show that something changed; this pins the left edge, eight pixels
    // down, to the palette's highlight colour.
    QCOMPARE(withFocus.pixelColor(0, 7), highlight);
}

// Positions are in drawing pixels, 5 to a dot: one dot right of 0 is 5, and the last of 40 columns
// starts at 39 * 5 = 195.
void tst_Desktop::keysMoveThePen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("penX");
    QTest::newRow("right arrow: one dot") << int(Qt::Key_Right) << 5;
    QTest::newRow("page down: one page of 5") << int(Qt::Key_PageDown) << 5;
    QTest::newRow("end: last column") << int(Qt::Key_End) << 195;
}

void tst_Desktop::keysMoveThePen()
{
    const test::EditorControls ui(*editor);
    QFETCH(int, key);
    QFETCH(int, penX);
    ui.horscroll->setFocus();
    QTest::keyClick(ui.horscroll, Qt::Key(key));
    QCOMPARE(sketch().penX, penX);
    // With the pen in the top row the index is just the column: 195 / 5 = 39.
    QCOMPARE(sketch().dotIndex, penX / 5);
    QVERIFY(test::cellIs(*ui.leftmain, penX, 0, penMarkerColor));
}

void tst_Desktop::keysMixTheColor()
{
    const test::EditorControls ui(*editor);
    ui.greenslider->setFocus();
    QTest::keyClick(ui.greenslider, Qt::Key_PageDown);
    QTest::keyClick(ui.greenslider, Qt::Key_Right);
    // From 0, Page Down adds 10 and the arrow 1, all to dot 0 under the unmoved pen.
    QCOMPARE(sketch().greenPlane[0], 11);
    QTest::keyClick(ui.greenslider, Qt::Key_Left);
    QCOMPARE(sketch().greenPlane[0], 10);
}

void tst_Desktop::spacePressesTheFocusedButton()
{
    test::ui(editor).view->setFocus();
    QTest::keyClick(test::ui(editor).view, Qt::Key_Space);
    QVERIFY(launch3::existing());
    // The viewer replaces the editor, so the editor member must not be used after this key press.
    QCOMPARE(launch2::existing(), nullptr);
}

void tst_Desktop::editorControlsHaveNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const std::pair<const char*, const char*> names[] = {
        {"horscroll", "Pen x"},
        {"verscroll", "Pen y"},
        {"redslider", "Red"},
        {"greenslider", "Green"},
        {"blueslider", "Blue"},
        {"leftmain", "Drawing"},
        {"currentcanvas", "Current colour"},
        {"redrectangle", "Red level"},
        {"quit", "Quit!"},
        {"Save", "Save Data"},
        {"Load", "Load Data"},
        {"clear", "Clear"},
        {"view", "Viewer"},
        {"insta", "Autoweave"},
        {"aboutbutton", "About!"},
        {"StaticText2", "Red"},
    };
    // The row label is also the object name that findChild looks up; QTest stores both C strings
    // as QString, matching the column types.
    for (const auto& [control, name] : names) QTest::newRow(control) << control << name;
}

void tst_Desktop::editorControlsHaveNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget* widget = editor->content()->findChild<QWidget*>(control);
    // Stops the row here if the control was renamed or removed, before its name is asked for.
    QVERIFY(widget);
    QCOMPARE(accessibleName(widget), name);
}

void tst_Desktop::viewerAndAboutControlsHaveNames()
{
    test::ui(editor).aboutbutton->click();
    QCOMPARE(accessibleName(test::ui(about::existing()).aboutfield2), QString("Web address"));
    QCOMPARE(accessibleName(test::ui(about::existing()).gou), QString("Go!"));
    test::ui(about::existing()).ok->click();
    // The editor is looked up again after the about window closes, so this step does not rely on
    // the pointer from init.
    test::ui(launch2::existing()).view->click();
    launch3& viewer = *launch3::existing();
    QCOMPARE(accessibleName(test::ui(viewer).upleft), QString("Upper left quadrant"));
    QCOMPARE(accessibleName(test::ui(viewer).lowright), QString("Lower right quadrant"));
    QCOMPARE(accessibleName(test::ui(viewer).rotate), QString("Rotate"));
}

QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
