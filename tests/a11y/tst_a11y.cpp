/*
 * Checks what a screen reader learns from the program, by querying Qt's accessibility interfaces
 * and counting the events recorded while the controls are driven. Each test starts from a fresh
 * editor and an empty event record. Tests that expect announcements or description changes keep a
 * ReaderListening alive while they act; two others leave it out on purpose, to check that the
 * program then stays quiet. A test with a _data function runs once for each row of it.
 */
#include "about/about.h"
#include "accessibilityrecorder.h"
#include "editor/launch2.h"
#include "model/sketchstate.h"
#include "programsupport.h"
#include "servicesoverride.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "viewersupport.h"
#include "warningsupport.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

using namespace tessellux;
using test::accessibilityEvents;
using test::drainEvents;
using test::eventCount;

namespace {

// Qt caches and owns the interface, so callers must not delete it. The helpers below use it
// unchecked, so the object must have one.
QAccessibleInterface* interfaceOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// What a reader finds below a widget: the objects its interface lists.
QObjectList listedChildren(QWidget* widget)
{
    // Asks the interface and not the widget tree, so a widget hidden from readers is missing here
    // even though it is still a child in Qt's sense.
    QAccessibleInterface* parent = interfaceOf(widget);
    QObjectList children;
    for (int i = 0; i < parent->childCount(); ++i) children << parent->child(i)->object();
    return children;
}

QString description(QObject* object) { return interfaceOf(object)->text(QAccessible::Description); }

// The words the window last said to a reader, as its notification names them.
QString announced(platform::Window* window)
{
    // Looked up on each call, because there need not be an announcer. A missing or hidden one
    // gives an empty string.
    auto* announcer = window->content()->findChild<QWidget*>("announcer");
    return announcer && announcer->isVisible() ? interfaceOf(announcer)->text(QAccessible::Name)
                                               : QString();
}

// Counts how often the announcer was shown since the record was last cleared. The same words said
// twice count as two, which comparing the texts alone would miss.
int announcements(platform::Window* window)
{
    auto* announcer = window->content()->findChild<QWidget*>("announcer");
    return announcer ? eventCount(announcer, QAccessible::ObjectShow) : 0;
}

QString focusedCell(platform::CellCanvas* grid)
{
    // The grid's current cell counts only if it also reports the focus; otherwise the result is
    // empty.
    QAccessibleInterface* cell = interfaceOf(grid)->focusChild();
    return cell && cell->state().focused ? cell->text(QAccessible::Name) : QString();
}

// Activates the window and gives the control the focus, as Tab would.
bool focusOn(QWidget* control)
{
    control->window()->activateWindow();
    control->setFocus(Qt::TabFocusReason);
    // A widget has the focus only in the active window, and activation can arrive later through
    // the event loop, so this waits. It returns false if the focus never comes.
    return QTest::qWaitFor([control] { return control->hasFocus(); });
}

// A step is an arrow's name, with "Shift+" before it if need be: "Shift+Down" loses its first six
// characters and becomes Down with the modifier. A name that is none of the first three is taken
// as Up.
void press(QWidget* control, const QString& step)
{
    const bool shifted = step.startsWith("Shift+");
    const QString key = shifted ? step.mid(6) : step;
    const Qt::Key code = key == "Right"  ? Qt::Key_Right
                         : key == "Left" ? Qt::Key_Left
                         : key == "Down" ? Qt::Key_Down
                                         : Qt::Key_Up;
    QTest::keyClick(control, code, shifted ? Qt::ShiftModifier : Qt::NoModifier);
}

// Finds a window by object name among those on screen, and gives null when none matches, so
// callers check the result.
QWidget* visibleWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible()) return widget;
    return nullptr;
}

}  // namespace

class tst_A11y : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The inner parentheses mark the assignment as intended; a null editor fails the test
        // before its body runs.
        QVERIFY((editor = test::freshProgramEditor()));
        // Events raised while the editor was built do not belong to the test.
        accessibilityEvents().clear();
    }

    void windowsAnnounceTheirKind_data();
    void windowsAnnounceTheirKind();
    void eachCaptionIsHeardOnce_data();
    void eachCaptionIsHeardOnce();
    void drawingDescriptionFollowsThePen_data();
    void drawingDescriptionFollowsThePen();
    void swatchAfterClearNamesTheBlackItShows();
    void nothingIsAnnouncedWithoutAReader();
    void quadrantsDescribeWhatTheyShow_data();
    void quadrantsDescribeWhatTheyShow();
    void warningReadsTheLineItShows();
    void drawingIsATableOfItsDots();
    void gridKeysMoveThePenAndTheFocusedCell_data();
    void gridKeysMoveThePenAndTheFocusedCell();
    void penBarsTellTheirPlaceAndColour_data();
    void penBarsTellTheirPlaceAndColour();
    void everyPenBarMoveIsHeard();
    void barsAreSlidersOrScrollBars_data();
    void barsAreSlidersOrScrollBars();
    void commandsSayWhatTheyDid_data();
    void commandsSayWhatTheyDid();
    void saveAndLoadSayWhere();
    void nothingIsSaidWithoutAReader();
    void focusStartsOnPenX();
    void controlsUnderADialogAreNotEnabledToReaders_data();
    void controlsUnderADialogAreNotEnabledToReaders();

private:
    // Set again by init for every test. It stands for the editor that init made, not for one built
    // later in the same test.
    launch2* editor = nullptr;
};

void tst_A11y::windowsAnnounceTheirKind_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // An empty button name means that nothing is pressed and the editor itself is examined.
    QTest::newRow("editor") << ""
                            << "launch2" << int(QAccessible::Window) << "Tessellux!";
    QTest::newRow("viewer") << "view"
                            << "launch3" << int(QAccessible::Window) << "Tessellux! Viewer";
    QTest::newRow("confirmation") << "clear"
                                  << "warning" << int(QAccessible::Dialog) << "Warning!";
    QTest::newRow("about") << "aboutbutton"
                           << "about" << int(QAccessible::Dialog) << "About Tessellux!";
}

void tst_A11y::windowsAnnounceTheirKind()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(int, role);
    QFETCH(QString, name);
    // The remaining rows open their window from the editor first.
    if (!button.isEmpty()) test::child<QPushButton>(editor, qPrintable(button))->click();
    QWidget* shown = visibleWindow(window);
    QVERIFY(shown);
    QAccessibleInterface* interface = interfaceOf(shown);
    QCOMPARE(int(interface->role()), role);
    QCOMPARE(interface->text(QAccessible::Name), name);
    // The content widget must be listed under its window, or a reader could not get from the
    // window to the controls inside.
    QVERIFY(listedChildren(shown).contains(static_cast<platform::Window*>(shown)->content()));
}

void tst_A11y::eachCaptionIsHeardOnce_data()
{
    QTest::addColumn<QString>("shadow");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("levelBar");
    QTest::addColumn<QString>("name");
    // In each row the shadow label and the level bar must be hidden from readers, while the
    // caption and the slider must be listed.
    QTest::newRow("red") << "StaticText1"
                         << "StaticText2"
                         << "redslider"
                         << "redrectangle"
                         << "Red";
    QTest::newRow("green") << "StaticText5"
                           << "StaticText3"
                           << "greenslider"
                           << "greenrectangle"
                           << "Green";
    QTest::newRow("blue") << "StaticText6"
                          << "StaticText4"
                          << "blueslider"
                          << "bluerectangle"
                          << "Blue";
}

void tst_A11y::eachCaptionIsHeardOnce()
{
    QFETCH(QString, shadow);
    QFETCH(QString, caption);
    QFETCH(QString, slider);
    QFETCH(QString, levelBar);
    QFETCH(QString, name);
    auto* bar = test::child<platform::ScrollBar>(editor, qPrintable(slider));
    auto* word = test::child<QLabel>(editor, qPrintable(caption));
    // Taken once, so the four checks below judge the same list.
    const QObjectList listed = listedChildren(editor->content());
    QVERIFY(!listed.contains(test::child<QLabel>(editor, qPrintable(shadow))));
    QVERIFY(!listed.contains(test::child<QWidget>(editor, qPrintable(levelBar))));
    QVERIFY(listed.contains(word));
    QVERIFY(listed.contains(bar));

    QCOMPARE(interfaceOf(word)->text(QAccessible::Name), name);
    QAccessibleInterface* sliderInterface = interfaceOf(bar);
    QCOMPARE(sliderInterface->text(QAccessible::Name), name);
    // The name alone could be a copied string. The single label relation shows that the slider is
    // tied to the caption on screen.
    const auto labels = sliderInterface->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), word);

    // A value set from code must reach the interface at once, without a turn of the event loop.
    bar->setValue(40);
    QCOMPARE(sliderInterface->valueInterface()->currentValue().toInt(), 40);
    QCOMPARE(sliderInterface->valueInterface()->minimumValue().toInt(), 0);
    QCOMPARE(sliderInterface->valueInterface()->maximumValue().toInt(), 255);
}

void tst_A11y::drawingDescriptionFollowsThePen_data()
{
    QTest::addColumn<std::optional<int>>("coloredDot");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("drawingEvents");
    QTest::addColumn<QString>("swatch");
    // The two counts differ because the drawing's text names the pen's place and colour, the
    // swatch's text the colour alone.
    QTest::addColumn<int>("swatchEvents");
    const std::optional<int> none;
    QTest::newRow("at start") << none << QStringList{}
                              << "Pen at column 1, row 1: red 0, green 0, blue 0" << 0
                              << "red 0, green 0, blue 0" << 0;
    // Moving between two black dots changes the column in the drawing's text but no word of the
    // swatch's, hence 1 and 0.
    QTest::newRow("pen one dot right")
        << none << QStringList{"right"} << "Pen at column 2, row 1: red 0, green 0, blue 0" << 1
        << "red 0, green 0, blue 0" << 0;
    QTest::newRow("pen right twice and down")
        << none << QStringList{"right", "right", "down"}
        << "Pen at column 3, row 2: red 0, green 0, blue 0" << 3 << "red 0, green 0, blue 0" << 0;
    // Dots count from 0 along the row, so dot 2 is column 3 of row 1. The drawing changes on both
    // moves, the swatch only on the second, when red 40 comes under the pen.
    QTest::newRow("pen onto a coloured dot")
        << std::optional(2) << QStringList{"right", "right"}
        << "Pen at column 3, row 1: red 40, green 0, blue 0" << 2 << "red 40, green 0, blue 0" << 1;
    // Each click on the slider's arrow adds 1, and both texts name the colour, so two clicks give
    // two events on each canvas.
    QTest::newRow("slider steps") << none << QStringList{"green step", "green step"}
                                  << "Pen at column 1, row 1: red 0, green 2, blue 0" << 2
                                  << "red 0, green 2, blue 0" << 2;
    // A jump of 200 is one change and so one event, not one for each level passed.
    QTest::newRow("slider set from code")
        << none << QStringList{"blue 200"} << "Pen at column 1, row 1: red 0, green 0, blue 200"
        << 1 << "red 0, green 0, blue 200" << 1;
    // The slider colours dot 0 and the move then lands on a black dot, so the swatch changes twice
    // and ends where it began.
    QTest::newRow("mixed, then moved away")
        << none << QStringList{"blue 200", "down"}
        << "Pen at column 1, row 2: red 0, green 0, blue 0" << 2 << "red 0, green 0, blue 0" << 2;
}

void tst_A11y::drawingDescriptionFollowsThePen()
{
    const test::EditorControls ui(*editor);
    QFETCH(std::optional<int>, coloredDot);
    QFETCH(QStringList, steps);
    QFETCH(QString, drawing);
    QFETCH(int, drawingEvents);
    QFETCH(QString, swatch);
    QFETCH(int, swatchEvents);
    // Set before the first reading below, so that the coloured dot is already part of the drawing
    // when the reader meets it.
    if (coloredDot) test::setDot(*coloredDot, 40, 0, 0);
    // A reader that has read both canvases once, as one does on meeting the window.
    description(ui.leftmain);
    description(ui.currentcanvas);
    const test::ReaderListening reader;
    // Cleared after the first readings, so that only the steps are counted.
    accessibilityEvents().clear();
    for (const QString& step : steps) {
        // The pen moves by clicks on the bars' arrows, the way a mouse user moves it, and not by
        // writing to the sketch.
        if (step == "right") test::clickPart(*ui.horscroll, QStyle::SC_ScrollBarAddLine);
        if (step == "down") test::clickPart(*ui.verscroll, QStyle::SC_ScrollBarAddLine);
        if (step == "green step") test::clickPart(*ui.greenslider, QStyle::SC_ScrollBarAddLine);
        if (step == "blue 200") ui.blueslider->setValue(200);
    }
    QCOMPARE(eventCount(ui.leftmain, QAccessible::DescriptionChanged), drawingEvents);
    QCOMPARE(eventCount(ui.currentcanvas, QAccessible::DescriptionChanged), swatchEvents);
    QCOMPARE(description(ui.leftmain), drawing);
    QCOMPARE(description(ui.currentcanvas), swatch);
    // The description comes on top of the table role and must not replace it.
    QCOMPARE(int(interfaceOf(ui.leftmain)->role()), int(QAccessible::Table));
}

void tst_A11y::swatchAfterClearNamesTheBlackItShows()
{
    const test::EditorControls ui(*editor);
    // Cancel paints the swatch black; no slider changes when dot 0 keeps its colour.
    test::setDot(0, 0, 90, 0);
    // Puts the slider where dot 0 already is. When Cancel reloads the sliders from that dot, green
    // stays at 90, so nothing repaints the swatch after it was painted black.
    ui.greenslider->setValue(90);
    const test::ReaderListening reader;
    QCOMPARE(description(ui.currentcanvas), QString("red 0, green 90, blue 0"));
    ui.clear->click();
    test::ui(warning::existing()).cancel->click();
    QCOMPARE(description(ui.currentcanvas), QString("red 0, green 0, blue 0"));
    // Cancel erased nothing, so the drawing still reports the dot's own colour while the swatch
    // reports the black it shows.
    QCOMPARE(description(ui.leftmain), QString("Pen at column 1, row 1: red 0, green 90, blue 0"));
    // The black paint is the one change a reader hears of.
    QCOMPARE(eventCount(ui.currentcanvas, QAccessible::DescriptionChanged), 1);
}

// Moves the pen, mixes a colour and draws in the viewer, each of which changes a description, but
// with no reader listening.
void tst_A11y::nothingIsAnnouncedWithoutAReader()
{
    test::clickPart(*test::ui(editor).horscroll, QStyle::SC_ScrollBarAddLine);
    test::ui(editor).redslider->setValue(40);
    test::ui(editor).view->click();
    test::ui(launch3::existing()).view->click();
    // Counts the events of every object, so a stray one from any widget fails the test.
    const auto descriptionEvents = std::count_if(
        accessibilityEvents().begin(), accessibilityEvents().end(),
        [](const auto& event) { return event.second == QAccessible::DescriptionChanged; });
    QCOMPARE(descriptionEvents, 0);
}

void tst_A11y::quadrantsDescribeWhatTheyShow_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("descriptions");
    // The count holds for each canvas, not for the four together: every press that draws tells all
    // of them once, so View and Rotate make 2.
    QTest::addColumn<int>("eventsEach");
    QTest::newRow("before View") << QStringList{} << QStringList{"Blank", "Blank", "Blank", "Blank"}
                                 << 0;
    QTest::newRow("after View") << QStringList{"view"}
                                << QStringList{"The pattern", "The pattern, mirrored left to right",
                                               "The pattern, mirrored both ways",
                                               "The pattern, mirrored top to bottom"}
                                << 1;
    QTest::newRow("after Rotate") << QStringList{"view", "rotate"}
                                  << QStringList{"The pattern turned",
                                                 "The pattern turned, mirrored left to right",
                                                 "The pattern turned, mirrored both ways",
                                                 "The pattern turned, mirrored top to bottom"}
                                  << 2;
}

void tst_A11y::quadrantsDescribeWhatTheyShow()
{
    QFETCH(QStringList, presses);
    QFETCH(QStringList, descriptions);
    QFETCH(int, eventsEach);
    // The editor's View only opens the viewer. The "view" in the rows is the viewer's own button,
    // which draws.
    test::ui(editor).view->click();
    launch3& viewer = *launch3::existing();
    platform::Canvas* const quadrants[] = {test::ui(viewer).upleft, test::ui(viewer).upright,
                                           test::ui(viewer).lowright, test::ui(viewer).lowleft};
    // Clockwise from the upper left, in step with the canvases above and the descriptions in the
    // rows, since one index serves all three.
    const QStringList names = {"Upper left quadrant", "Upper right quadrant",
                               "Lower right quadrant", "Lower left quadrant"};
    // Each canvas is read once before the events are counted, as a reader does on meeting the
    // window.
    for (platform::Canvas* quadrant : quadrants) description(quadrant);
    const test::ReaderListening reader;
    accessibilityEvents().clear();
    for (const QString& press : presses)
        test::child<QPushButton>(&viewer, qPrintable(press))->click();
    for (int i = 0; i < 4; ++i) {
        platform::Canvas* quadrant = quadrants[i];
        QCOMPARE(interfaceOf(quadrant)->text(QAccessible::Name), names[i]);
        QCOMPARE(description(quadrant), descriptions[i]);
        QCOMPARE(eventCount(quadrant, QAccessible::DescriptionChanged), eventsEach);
    }
}

void tst_A11y::warningReadsTheLineItShows()
{
    // The label hangs 26 pixels above the dialog: its first line is never seen and of the
    // second only a sliver, so a reader hears the last line alone.
    test::ui(editor).clear->click();
    warning& dialog = *warning::existing();
    QCOMPARE(interfaceOf(test::ui(dialog).StaticText1)->text(QAccessible::Name),
             QString("Click \"cancel\" to stop!"));
    // Hanging partly outside the dialog must not take the label out of what a reader can reach.
    QVERIFY(listedChildren(dialog.content()).contains(test::ui(dialog).StaticText1));
}

void tst_A11y::drawingIsATableOfItsDots()
{
    // Dot 2 lies in row 0, column 2, the cell looked up below.
    test::setDot(2, 40, 0, 0);
    QAccessibleInterface* grid = interfaceOf(test::ui(editor).leftmain);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), gridSide);
    QCOMPARE(table->columnCount(), gridSide);
    // Every dot counts as a child, 40 times 40, or 1600 in all.
    QCOMPARE(grid->childCount(), gridSide * gridSide);
    QAccessibleInterface* cell = table->cellAt(0, 2);
    QVERIFY(cell);
    QCOMPARE(int(cell->role()), int(QAccessible::Cell));
    // The spoken place counts from 1, while the table's own indexes count from 0.
    QCOMPARE(cell->text(QAccessible::Name), QString("Column 3, row 1: red 40, green 0, blue 0"));
    QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
    QCOMPARE(cell->tableCellInterface()->rowIndex(), 0);
    QCOMPARE(cell->tableCellInterface()->table(), grid);
    QCOMPARE(cell->parent(), grid);
    // One object per dot, found the same way from every side.
    QCOMPARE(table->cellAt(0, 2), cell);
    QCOMPARE(grid->child(2), cell);
    QCOMPARE(grid->indexOfChild(cell), 2);
    // Children run row by row: row 39, column 1 is 39 * 40 + 1 = 1561. Both directions are
    // checked, since a reader may start from the cell or from the number.
    QCOMPARE(grid->indexOfChild(table->cellAt(39, 1)), 39 * gridSide + 1);
    QCOMPARE(grid->child(39 * gridSide + 1), table->cellAt(39, 1));
    // The grid is not its own child, and an object that is no child gives -1.
    QCOMPARE(grid->indexOfChild(grid), -1);
    QCOMPARE(table->cellAt(39, 0)->text(QAccessible::Name),
             QString("Column 1, row 40: red 0, green 0, blue 0"));
    // One past the end in both ways of counting: rows end at 39 and children at 1599. Each must
    // give null.
    QVERIFY(!table->cellAt(40, 0));
    QVERIFY(!grid->child(gridSide * gridSide));
    // The cell lies over its dot.
    const QRect dot = cell->rect();
    // rect() is in screen coordinates, so the dot's corner is mapped to them. Column 2 starts at
    // pixel 2 * 5 = 10.
    QCOMPARE(dot.topLeft(), test::ui(editor).leftmain->mapToGlobal(QPoint(10, 0)));
    QCOMPARE(dot.size(), QSize(dotSize, dotSize));
}

void tst_A11y::gridKeysMoveThePenAndTheFocusedCell_data()
{
    QTest::addColumn<std::optional<int>>("redDot");
    QTest::addColumn<QStringList>("steps");
    // In pixels, 5 to a dot, while the cell's text counts dots from 1: a pen at (10, 5) is column
    // 3, row 2.
    QTest::addColumn<QPoint>("pen");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("moved");
    const std::optional<int> none;
    QTest::newRow("on entering") << none << QStringList{} << QPoint(0, 0)
                                 << "Column 1, row 1: red 0, green 0, blue 0" << false;
    QTest::newRow("right") << none << QStringList{"Right"} << QPoint(5, 0)
                           << "Column 2, row 1: red 0, green 0, blue 0" << true;
    QTest::newRow("right, right, down")
        << none << QStringList{"Right", "Right", "Down"} << QPoint(10, 5)
        << "Column 3, row 2: red 0, green 0, blue 0" << true;
    QTest::newRow("onto a red dot")
        << std::optional(2) << QStringList{"Right", "Right"} << QPoint(10, 0)
        << "Column 3, row 1: red 40, green 0, blue 0" << true;
    // The red of dot 0 goes right and then down with the pen, so the cell where it ends is red
    // too.
    QTest::newRow("shift carries the colour")
        << std::optional(0) << QStringList{"Shift+Right", "Shift+Down"} << QPoint(5, 5)
        << "Column 2, row 2: red 40, green 0, blue 0" << true;
    // The same start without Shift: the pen arrives on a dot that is still black.
    QTest::newRow("a plain arrow carries nothing")
        << std::optional(0) << QStringList{"Right"} << QPoint(5, 0)
        << "Column 2, row 1: red 0, green 0, blue 0" << true;
    // At the corner all three steps lead outside, so the pen stays and no cell takes the focus
    // anew.
    QTest::newRow("off the edge") << none << QStringList{"Left", "Up", "Shift+Left"} << QPoint(0, 0)
                                  << "Column 1, row 1: red 0, green 0, blue 0" << false;
}

void tst_A11y::gridKeysMoveThePenAndTheFocusedCell()
{
    QFETCH(std::optional<int>, redDot);
    QFETCH(QStringList, steps);
    QFETCH(QPoint, pen);
    QFETCH(QString, cell);
    QFETCH(bool, moved);
    if (redDot) test::setDot(*redDot, 40, 0, 0);
    const test::ReaderListening reader;
    QVERIFY(focusOn(test::ui(editor).leftmain));
    // The grid's focus goes on to its current cell once the event loop runs.
    QTRY_VERIFY(focusedCell(test::ui(editor).leftmain).startsWith("Column 1, row 1: "));
    drainEvents();
    // Entering the grid moves the focus too. Those events are drained and cleared, so that moved
    // speaks of the arrow keys alone.
    accessibilityEvents().clear();
    for (const QString& step : steps) press(test::ui(editor).leftmain, step);
    drainEvents();
    QCOMPARE(QPoint(sketch().penX, sketch().penY), pen);
    // Through the bars, as the mouse moves it.
    QCOMPARE(QPoint(test::ui(editor).horscroll->value(), test::ui(editor).verscroll->value()), pen);
    QCOMPARE(focusedCell(test::ui(editor).leftmain), cell);
    // Asks only whether a focus event came, not how many.
    QCOMPARE(eventCount(test::ui(editor).leftmain, QAccessible::Focus) > 0, moved);
    // The keyboard focus stays with the widget; what moves is the cell that it reports as focused.
    QVERIFY(test::ui(editor).leftmain->hasFocus());
}

void tst_A11y::penBarsTellTheirPlaceAndColour_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("steps");
    // The place after the clicks, one more than their number because columns and rows count from
    // 1.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("pen x at start") << "horscroll" << 0 << 1 << "column 1, red 0, green 0, blue 0";
    // Two clicks reach dot 2, which the test has coloured red 40.
    QTest::newRow("pen x two dots on")
        << "horscroll" << 2 << 3 << "column 3, red 40, green 0, blue 0";
    QTest::newRow("pen y one dot down") << "verscroll" << 1 << 2 << "row 2, red 0, green 0, blue 0";
}

void tst_A11y::penBarsTellTheirPlaceAndColour()
{
    QFETCH(QString, bar);
    QFETCH(int, steps);
    QFETCH(int, value);
    QFETCH(QString, text);
    test::setDot(2, 40, 0, 0);
    // Fetched as the program's own bar type, because valueText is checked as well as the
    // interface.
    auto* penBar = test::child<platform::ScrollBar>(editor, qPrintable(bar));
    for (int i = 0; i < steps; ++i) test::clickPart(*penBar, QStyle::SC_ScrollBarAddLine);
    QAccessibleInterface* reader = interfaceOf(penBar);
    // Counted in dots from 1, as the grid counts them; not in pixels.
    QCOMPARE(reader->valueInterface()->currentValue().toInt(), value);
    QCOMPARE(reader->valueInterface()->minimumValue().toInt(), 1);
    QCOMPARE(reader->valueInterface()->maximumValue().toInt(), gridSide);
    QCOMPARE(reader->valueInterface()->minimumStepSize().toInt(), 1);
    QCOMPARE(penBar->valueText(), text);
    // The same words must come through the interface, where a reader looks for them.
    QCOMPARE(reader->text(QAccessible::Description), text);
}

void tst_A11y::everyPenBarMoveIsHeard()
{
    const test::ReaderListening reader;
    QVERIFY(focusOn(test::ui(editor).horscroll));
    accessibilityEvents().clear();
    // Shift+Down moves only the other bar; the second Right comes back to where a number
    // would repeat. Each is heard, the text naming where the pen stands after it.
    const QStringList steps = {"Right", "Shift+Down", "Right", "Left"};
    const QStringList heard = {
        "column 2, red 0, green 0, blue 0", "column 2, red 0, green 0, blue 0",
        "column 3, red 0, green 0, blue 0", "column 2, red 0, green 0, blue 0"};
    for (qsizetype i = 0; i < steps.size(); ++i) {
        press(test::ui(editor).horscroll, steps[i]);
        // The count runs on from the clearing above, so each step must add exactly one. The first
        // two steps say the same words, and only the count shows that the second was heard.
        QTRY_COMPARE(announcements(editor), int(i + 1));
        QCOMPARE(announced(editor), heard[i]);
    }
    // Shift+Down moved the pen one dot down, and the steps along the row left that alone.
    QCOMPARE(sketch().penY, 5);
}

void tst_A11y::barsAreSlidersOrScrollBars_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("role");
    // The bars that move the pen keep the scroll bar role, while those that set a colour are
    // presented as sliders.
    QTest::newRow("pen x") << "horscroll" << int(QAccessible::ScrollBar);
    QTest::newRow("pen y") << "verscroll" << int(QAccessible::ScrollBar);
    QTest::newRow("red") << "redslider" << int(QAccessible::Slider);
    QTest::newRow("green") << "greenslider" << int(QAccessible::Slider);
    QTest::newRow("blue") << "blueslider" << int(QAccessible::Slider);
}

void tst_A11y::barsAreSlidersOrScrollBars()
{
    QFETCH(QString, bar);
    QFETCH(int, role);
    auto* control = test::child<platform::ScrollBar>(editor, qPrintable(bar));
    QCOMPARE(int(interfaceOf(control)->role()), role);
    // Still a scroll bar to the user: the arrows step it, the bar's way round.
    const int before = control->value();
    QVERIFY(focusOn(control));
    QTest::keyClick(control, Qt::Key_Right);
    // Compared with the bar's own step, because the pen bars count pixels and the colour bars
    // count levels. A fresh editor leaves each bar room to move up.
    QCOMPARE(control->value(), before + control->singleStep());
}

void tst_A11y::commandsSayWhatTheyDid_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("words");
    // The stride is random, so the pattern takes a range: 2 to 9, 10 to 19 and 20 to 26.
    QTest::newRow("autoweave") << QStringList{"insta"} << "launch2"
                               << "^Woven a lattice of stride ([2-9]|1[0-9]|2[0-6])$";
    QTest::newRow("proceed") << QStringList{"clear", "proceed"} << "launch2"
                             << "^Drawing cleared$";
    // The first "view" is the editor's button, which opens the viewer; the second is the viewer's
    // own, which draws.
    QTest::newRow("view") << QStringList{"view", "view"} << "launch3"
                          << "^Viewer shows the drawing mirrored into four quadrants$";
    // The turn is random and below 3000. From 1000 on it is spoken with a comma: a draw of 0.5
    // gives "1,500".
    QTest::newRow("rotate") << QStringList{"view", "view", "rotate"} << "launch3"
                            << "^Rotated by ([0-9]|[1-9][0-9]{1,2}|[1-3],[0-9]{3}) dots$";
}

void tst_A11y::commandsSayWhatTheyDid()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, window);
    QFETCH(QString, words);
    const test::ReaderListening reader;
    for (const QString& press : presses) {
        // Each press in the window that shows the button now.
        QPushButton* button = nullptr;
        // Only the first visible window that has the button is used. Hidden windows are passed
        // over, since the editor and the viewer both have a button named "view".
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !button) button = top->findChild<QPushButton*>(press);
        QVERIFY2(button, qPrintable(press));
        button->click();
        // Lets the windows finish changing places before the next button is looked for.
        drainEvents();
    }
    auto* shown = static_cast<platform::Window*>(visibleWindow(window));
    QVERIFY(shown);
    shown->activateWindow();
    // Tried repeatedly, because the words may appear only after the event loop has run.
    QTRY_VERIFY(QRegularExpression(words).match(announced(shown)).hasMatch());
}

void tst_A11y::saveAndLoadSayWhere()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("drawing");
    test::ScriptedDialogs dialogs;
    dialogs.answer = path;
    // Declared after the dialogs it refers to, so it is destroyed first, while they still exist.
    test::ServicesOverride answering;
    answering.fileDialogs(dialogs);
    const test::ReaderListening reader;
    editor->activateWindow();
    test::ui(editor).Save->click();
    QTRY_COMPARE(announced(editor), "Saved to " + path);
    // Reads back the file that Save has just written, since the scripted answer is the same path
    // both times.
    test::ui(editor).Load->click();
    QTRY_COMPARE(announced(editor), "Loaded from " + path);
    // Both messages could appear beside an error box, so the absence of failures is checked on its
    // own.
    QVERIFY(dialogs.shownFailures.isEmpty());
}

void tst_A11y::nothingIsSaidWithoutAReader()
{
    // Both a command and a pen move would be spoken to a reader, so each is tried without one.
    test::ui(editor).insta->click();
    QVERIFY(focusOn(test::ui(editor).horscroll));
    press(test::ui(editor).horscroll, "Right");
    drainEvents();
    // Stricter than an empty announcement: the announcer widget must not have been made at all.
    QVERIFY(!editor->content()->findChild<QWidget*>("announcer"));
}

void tst_A11y::focusStartsOnPenX()
{
    // Not on Quit!, which one stray Space would press; also when Close builds the editor anew.
    QCOMPARE(editor->focusWidget(), test::ui(editor).horscroll);
    test::ui(editor).view->click();
    test::ui(launch3::existing()).close->click();
    drainEvents();
    // Fetched again, because the pointer from init belongs to the editor that View closed.
    launch2* rebuilt = launch2::existing();
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->focusWidget(), test::ui(rebuilt).horscroll);
}

void tst_A11y::controlsUnderADialogAreNotEnabledToReaders_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("closer");
    QTest::newRow("warning") << "clear"
                             << "cancel";
    QTest::newRow("about") << "aboutbutton"
                           << "ok";
}

void tst_A11y::controlsUnderADialogAreNotEnabledToReaders()
{
    QFETCH(QString, opener);
    QFETCH(QString, closer);
    const test::EditorControls ui(*editor);
    // One or two of each kind: push buttons, a pen bar, a colour slider and the grid.
    const QList<QWidget*> controls = {ui.quit, ui.clear, ui.horscroll, ui.redslider, ui.leftmain};
    const test::ReaderListening reader;
    // Asks for the state told to readers, which can differ from the widget's own isEnabled.
    auto enabledToReaders = [](QWidget* control) {
        return !interfaceOf(control)->state().disabled;
    };
    for (QWidget* control : controls) QVERIFY(enabledToReaders(control));
    // A cell is an object of its own to a reader, so it has to follow the grid's state.
    QVERIFY(!interfaceOf(ui.leftmain)->tableInterface()->cellAt(0, 0)->state().disabled);

    accessibilityEvents().clear();
    test::child<QPushButton>(editor, qPrintable(opener))->click();
    // Each row opens just one of the two dialogs, so whichever exists is the one that the opener
    // brought up.
    platform::Window* dialog = about::existing();
    if (!dialog) dialog = warning::existing();
    QVERIFY(dialog && dialog->isVisible());
    for (QWidget* control : controls) {
        QVERIFY2(!enabledToReaders(control), qPrintable(control->objectName()));
        // Told as it happens, and only to readers: the control looks and works as before.
        QCOMPARE(eventCount(control, QAccessible::StateChanged), 1);
        QVERIFY(control->isEnabled());
    }
    QVERIFY(interfaceOf(ui.leftmain)->tableInterface()->cellAt(0, 0)->state().disabled);
    // The dialog's own controls take input.
    auto* closing = test::child<QPushButton>(dialog, qPrintable(closer));
    // Checked before it is pressed, since closing the dialog may take the button with it.
    QVERIFY(enabledToReaders(closing));

    // Starts the count again, so the closing must bring one change of its own to each control,
    // apart from the one on opening.
    accessibilityEvents().clear();
    closing->click();
    drainEvents();
    for (QWidget* control : controls) {
        QVERIFY(enabledToReaders(control));
        QCOMPARE(eventCount(control, QAccessible::StateChanged), 1);
    }
}

// The class is declared in a source file and not in a header, so its meta-object code is included
// below it; Qt Test finds the test functions through that.
QTEST_MAIN(tst_A11y)
#include "tst_a11y.moc"
