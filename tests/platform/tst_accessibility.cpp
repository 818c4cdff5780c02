// What a screen reader is told: each window by its kind, no hidden control, and the canvas's
// description only when it really changes and a reader listens.

#include "accessibilityrecorder.h"
#include "platform/accessibility.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "platformfixture.h"
#include "testsupport.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace tessellux;
using namespace tessellux::platform;
using tessellux::test::accessibilityEvents;
using tessellux::test::eventCount;
using tessellux::test::TestDialog;
using tessellux::test::TestDocument;

namespace {

// Goes through the accessibility interface rather than QObject::children(), so the list holds what
// a screen reader is offered, which may be less than what the widget owns. The widget must have an
// accessible interface.
QObjectList accessibleChildren(QWidget* widget)
{
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(widget);
    QObjectList children;
    for (int i = 0; i < parent->childCount(); ++i) children << parent->child(i)->object();
    return children;
}

}  // namespace

class tst_Accessibility : public QObject, protected test::PlatformFixture {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void windowIsAnnouncedByItsKind_data();
    void windowIsAnnouncedByItsKind();
    void hiddenControlIsNotListed();
    void canvasAnnouncesOnlyRealDescriptionChanges();
    void canvasDescribesNothingWithoutAReader();
};

// QFETCH needs the exact type of the column, so the role goes in as int here and comes out as int
// in the test.
void tst_Accessibility::windowIsAnnouncedByItsKind_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("document window is a frame") << false << int(QAccessible::Window) << "Document";
    QTest::newRow("program-modal window is a dialog")
        << true << int(QAccessible::Dialog) << "Dialog";
}

void tst_Accessibility::windowIsAnnouncedByItsKind()
{
    QFETCH(bool, dialog);
    QFETCH(int, role);
    QFETCH(QString, name);
    // The conditional operator does not look for a shared base class by itself, so both arms are
    // cast to Window* first.
    Window* window = dialog ? static_cast<Window*>(&TestDialog::shared())
                            : static_cast<Window*>(&TestDocument::shared());
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(window);
    QVERIFY(interface);
    QCOMPARE(int(interface->role()), role);
    QCOMPARE(interface->text(QAccessible::Name), name);
}

void tst_Accessibility::hiddenControlIsNotListed()
{
    TestDocument& window = TestDocument::shared();
    // Both labels have the same rectangle and text, as a word with its shadow would. Listing both
    // would make a reader say the word twice.
    QLabel* shadow = makeLabel(window.content(), "shadow", {10, 70, 40, 16}, "Word", Qt::black);
    QLabel* word = makeLabel(window.content(), "word", {10, 70, 40, 16}, "Word", Qt::red);
    hideFromAssistiveTechnology(shadow);
    const QObjectList listed = accessibleChildren(window.content());
    QVERIFY(listed.contains(word));
    // Hiding one control must not take its siblings out of the list.
    QVERIFY(listed.contains(window.button));
    QVERIFY(!listed.contains(shadow));
    QAccessibleInterface* content = QAccessible::queryAccessibleInterface(window.content());
    QCOMPARE(content->indexOfChild(QAccessible::queryAccessibleInterface(shadow)), -1);
    // Index and child must agree on which children count. If indexOfChild still counted the hidden
    // label but child() skipped it, the index could lead to a neighbour instead of the word.
    const int wordIndex = content->indexOfChild(QAccessible::queryAccessibleInterface(word));
    QCOMPARE(content->child(wordIndex)->object(), word);
}

void tst_Accessibility::canvasAnnouncesOnlyRealDescriptionChanges()
{
    TestDocument& window = TestDocument::shared();
    QString description = "first";
    // The function captures the variable by reference, so assigning to description below changes
    // what the canvas answers without describing it anew.
    window.canvas->describeWith([&] { return description; });
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(window.canvas);
    QCOMPARE(int(interface->role()), int(QAccessible::Canvas));
    QCOMPARE(interface->text(QAccessible::Description), QString("first"));

    // The counts outlive the block, so they can be compared once the reader's scope has ended.
    int afterSame = 0;
    int afterChange = 0;
    {
        const test::ReaderListening reader;
        // Cleared after the reader is set up, so only events from the calls below are counted.
        accessibilityEvents().clear();
        window.canvas->descriptionMayHaveChanged();
        afterSame = eventCount(window.canvas, QAccessible::DescriptionChanged);
        description = "second";
        window.canvas->descriptionMayHaveChanged();
        // The text is still "second" here. Both counts run from the same clear, so an afterChange
        // of 1 means that the unchanged call added nothing, the change added one event and this
        // repeat added none.
        window.canvas->descriptionMayHaveChanged();
        afterChange = eventCount(window.canvas, QAccessible::DescriptionChanged);
    }
    QCOMPARE(afterSame, 0);
    QCOMPARE(afterChange, 1);
    QCOMPARE(interface->text(QAccessible::Description), QString("second"));
}

void tst_Accessibility::canvasDescribesNothingWithoutAReader()
{
    TestDocument& window = TestDocument::shared();
    int described = 0;
    // The function counts its own runs, so described shows whether the canvas built a text at all,
    // not merely whether it sent an event.
    window.canvas->describeWith([&] { return QString::number(++described); });
    accessibilityEvents().clear();
    // The zeros below mean something only while no reader is listening, so that is checked first.
    QVERIFY(!assistiveTechnologyListening());
    for (int n = 0; n < 3; ++n) window.canvas->descriptionMayHaveChanged();
    QCOMPARE(described, 0);
    QCOMPARE(eventCount(window.canvas, QAccessible::DescriptionChanged), 0);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
