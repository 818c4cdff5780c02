#include "about/about.h"
#include "accessibilityrecorder.h"
#include "editor/launch2.h"
#include "model/sketchstate.h"
#include "programsupport.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "viewersupport.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>

using namespace tessellux;
using test::accessibilityEvents;
using test::drainEvents;
using test::eventCount;

namespace {

QAccessibleInterface* interfaceOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// What a reader finds below a widget: the objects its interface lists.
QObjectList listedChildren(QWidget* widget)
{
    QAccessibleInterface* parent = interfaceOf(widget);
    QObjectList children;
    for (int i = 0; i < parent->childCount(); ++i) children << parent->child(i)->object();
    return children;
}

QString description(QObject* object) { return interfaceOf(object)->text(QAccessible::Description); }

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
        QVERIFY((editor = test::freshProgramEditor()));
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

private:
    launch2* editor = nullptr;
};

void tst_A11y::windowsAnnounceTheirKind_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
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
    if (!button.isEmpty()) test::child<QPushButton>(editor, qPrintable(button))->click();
    QWidget* shown = visibleWindow(window);
    QVERIFY(shown);
    QAccessibleInterface* interface = interfaceOf(shown);
    QCOMPARE(int(interface->role()), role);
    QCOMPARE(interface->text(QAccessible::Name), name);
    QVERIFY(listedChildren(shown).contains(static_cast<platform::Window*>(shown)->content()));
}

void tst_A11y::eachCaptionIsHeardOnce_data()
{
    QTest::addColumn<QString>("shadow");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("levelBar");
    QTest::addColumn<QString>("name");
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
    const QObjectList listed = listedChildren(editor->content());
    QVERIFY(!listed.contains(test::child<QLabel>(editor, qPrintable(shadow))));
    QVERIFY(!listed.contains(test::child<QWidget>(editor, qPrintable(levelBar))));
    QVERIFY(listed.contains(word));
    QVERIFY(listed.contains(bar));

    QCOMPARE(interfaceOf(word)->text(QAccessible::Name), name);
    QAccessibleInterface* sliderInterface = interfaceOf(bar);
    QCOMPARE(sliderInterface->text(QAccessible::Name), name);
    const auto labels = sliderInterface->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), word);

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
    QTest::addColumn<int>("swatchEvents");
    const std::optional<int> none;
    QTest::newRow("at start") << none << QStringList{}
                              << "Pen at column 1, row 1: red 0, green 0, blue 0" << 0
                              << "red 0, green 0, blue 0" << 0;
    QTest::newRow("pen one dot right")
        << none << QStringList{"right"} << "Pen at column 2, row 1: red 0, green 0, blue 0" << 1
        << "red 0, green 0, blue 0" << 0;
    QTest::newRow("pen right twice and down")
        << none << QStringList{"right", "right", "down"}
        << "Pen at column 3, row 2: red 0, green 0, blue 0" << 3 << "red 0, green 0, blue 0" << 0;
    QTest::newRow("pen onto a coloured dot")
        << std::optional(2) << QStringList{"right", "right"}
        << "Pen at column 3, row 1: red 40, green 0, blue 0" << 2 << "red 40, green 0, blue 0" << 1;
    QTest::newRow("slider steps") << none << QStringList{"green step", "green step"}
                                  << "Pen at column 1, row 1: red 0, green 2, blue 0" << 2
                                  << "red 0, green 2, blue 0" << 2;
    QTest::newRow("slider set from code")
        << none << QStringList{"blue 200"} << "Pen at column 1, row 1: red 0, green 0, blue 200"
        << 1 << "red 0, green 0, blue 200" << 1;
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
    if (coloredDot) test::setDot(*coloredDot, 40, 0, 0);
    // A reader that has read both canvases once, as one does on meeting the window.
    description(ui.leftmain);
    description(ui.currentcanvas);
    const test::ReaderListening reader;
    accessibilityEvents().clear();
    for (const QString& step : steps) {
        if (step == "right") test::clickPart(*ui.horscroll, QStyle::SC_ScrollBarAddLine);
        if (step == "down") test::clickPart(*ui.verscroll, QStyle::SC_ScrollBarAddLine);
        if (step == "green step") test::clickPart(*ui.greenslider, QStyle::SC_ScrollBarAddLine);
        if (step == "blue 200") ui.blueslider->setValue(200);
    }
    QCOMPARE(eventCount(ui.leftmain, QAccessible::DescriptionChanged), drawingEvents);
    QCOMPARE(eventCount(ui.currentcanvas, QAccessible::DescriptionChanged), swatchEvents);
    QCOMPARE(description(ui.leftmain), drawing);
    QCOMPARE(description(ui.currentcanvas), swatch);
    QCOMPARE(int(interfaceOf(ui.leftmain)->role()), int(QAccessible::Table));
}

void tst_A11y::swatchAfterClearNamesTheBlackItShows()
{
    const test::EditorControls ui(*editor);
    // Cancel paints the swatch black; no slider changes when dot 0 keeps its colour.
    test::setDot(0, 0, 90, 0);
    ui.greenslider->setValue(90);
    const test::ReaderListening reader;
    QCOMPARE(description(ui.currentcanvas), QString("red 0, green 90, blue 0"));
    ui.clear->click();
    warning::existing()->cancel->click();
    QCOMPARE(description(ui.currentcanvas), QString("red 0, green 0, blue 0"));
    QCOMPARE(description(ui.leftmain), QString("Pen at column 1, row 1: red 0, green 90, blue 0"));
    QCOMPARE(eventCount(ui.currentcanvas, QAccessible::DescriptionChanged), 1);
}

void tst_A11y::nothingIsAnnouncedWithoutAReader()
{
    test::clickPart(*test::ui(editor).horscroll, QStyle::SC_ScrollBarAddLine);
    test::ui(editor).redslider->setValue(40);
    test::ui(editor).view->click();
    test::ui(launch3::existing()).view->click();
    const auto descriptionEvents = std::count_if(
        accessibilityEvents().begin(), accessibilityEvents().end(),
        [](const auto& event) { return event.second == QAccessible::DescriptionChanged; });
    QCOMPARE(descriptionEvents, 0);
}

void tst_A11y::quadrantsDescribeWhatTheyShow_data()
{
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QStringList>("descriptions");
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
    test::ui(editor).view->click();
    launch3& viewer = *launch3::existing();
    platform::Canvas* const quadrants[] = {test::ui(viewer).upleft, test::ui(viewer).upright,
                                           test::ui(viewer).lowright, test::ui(viewer).lowleft};
    const QStringList names = {"Upper left quadrant", "Upper right quadrant",
                               "Lower right quadrant", "Lower left quadrant"};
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
    QCOMPARE(interfaceOf(dialog.StaticText1)->text(QAccessible::Name),
             QString("Click \"cancel\" to stop!"));
    QVERIFY(listedChildren(dialog.content()).contains(dialog.StaticText1));
}

QTEST_MAIN(tst_A11y)
#include "tst_a11y.moc"
