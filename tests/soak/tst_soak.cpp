// Drives the real windows with a long run of random user actions and checks, after each one
// and once the event loop has drained, what must always hold. A failure prints its seed:
//   TESSELLUX_SOAK_SEED=<seed> build/debug/tests/tst_soak
// replays it (TESSELLUX_SOAK_ACTIONS sets the length of the run).

#include "about/about.h"
#include "aboutsupport.h"
#include "editor/launch2.h"
#include "model/sketchstate.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "pointersupport.h"
#include "programsupport.h"
#include "servicesoverride.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "viewersupport.h"
#include "warningsupport.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <random>

using namespace tessellux;
using test::drainEvents;

namespace {

// What a click refused by a dialog must leave exactly as it was.
struct Snapshot {
    // Red, green and blue of dot 0, then of dot 1 and so on to lastDot: three entries a dot, as
    // the sketch holds them and without clamping.
    std::vector<std::int32_t> planes;
    std::int32_t penX, penY, dotIndex;
    QList<int> bars;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot()
{
    const SketchState& s = sketch();
    Snapshot shot{{}, s.penX, s.penY, s.dotIndex, {}};
    for (int i = 0; i <= lastDot; ++i)
        shot.planes.insert(shot.planes.end(), {s.redPlane[i], s.greenPlane[i], s.bluePlane[i]});
    // Asks for existing(), so that taking a snapshot opens no window. Without an editor bars stays
    // empty.
    if (launch2* editor = launch2::existing()) {
        for (QScrollBar* bar : {static_cast<QScrollBar*>(test::ui(editor).horscroll),
                                static_cast<QScrollBar*>(test::ui(editor).verscroll),
                                static_cast<QScrollBar*>(test::ui(editor).redslider),
                                static_cast<QScrollBar*>(test::ui(editor).greenslider),
                                static_cast<QScrollBar*>(test::ui(editor).blueslider)})
            shot.bars << bar->value();
    }
    return shot;
}

}  // namespace

// init() sets up a fresh editor over a temporary folder and replaced services. The long test then
// repeats act(), drainEvents() and checkInvariants(); act() looks at which window is up and hands
// on to the helper for the editor, a refused click, a button or a key.
class tst_Soak : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        folder.emplace();
        // Copies: a key press may reach Save while the last answer still names a fixture.
        for (const char* name : fixtureNames)
            QVERIFY(QFile::copy(QStringLiteral(FIXTURES_DIR "/") + name, folder->filePath(name)));
        services.emplace()
            .programFolder(folder->path())
            .fileDialogs(dialogs)
            .beep([this] { ++beeps; })
            .openWebAddress([](const QUrl&) {})
            // The weave's pace on screen would be most of the run; its state is what is checked.
            .pacing(false);
        // Comes last, so that the program opens with the folder filled and the services replaced.
        // act() counts on the editor this leaves open.
        QVERIFY(test::freshProgramEditor());
    }
    void cleanup() { services.reset(); }

    void randomActionsKeepEverythingInStep();
    void windowsComeAndGoWithoutLeaking();

private:
    void act();
    void actOnEditor(launch2& editor);
    void actOnBar(platform::ScrollBar& bar);
    void dragOnCanvas(platform::CellCanvas& canvas);
    void refusedClick(QWidget& target);
    void press(QAbstractButton& button);
    void pressKey(QWidget& window);
    void checkInvariants();
    QString pathFor(int choice);

    // The source of every choice of action. Adding, dropping or reordering a draw shifts all that
    // follow, so a seed noted earlier then leads to a different run.
    std::mt19937 random;
    // Gives 0 to n - 1, as the distribution includes both ends; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    static const char* const fixtureNames[3];
    std::optional<QTemporaryDir> folder;
    test::ScriptedDialogs dialogs;
    // Declared after folder and dialogs, and so destroyed before them.
    std::optional<test::ServicesOverride> services;
    int beeps = 0;
    QString last;
};

const char* const tst_Soak::fixtureNames[] = {"crlf-line-ends", "first-dot-300-20-minus-5",
                                              "numbers-beyond-32-bits"};

// Covers 0 to 6: two plain names, the three fixtures (choice 3 gives fixtureNames[1]), a file in a
// folder that init() does not make, and the folder itself, which is no file.
QString tst_Soak::pathFor(int choice)
{
    switch (choice) {
        case 0: return folder->filePath("drawing");
        case 1: return folder->filePath("other");
        case 2:
        case 3:
        case 4: return folder->filePath(fixtureNames[choice - 2]);
        case 5: return folder->filePath("no such folder/drawing");
        default: return folder->path();
    }
}

void tst_Soak::press(QAbstractButton& button)
{
    // Noted before the click, which may close the window that owns the button.
    last = button.text();
    QTest::mouseClick(&button, Qt::LeftButton);
}

void tst_Soak::refusedClick(QWidget& target)
{
    last = "refused click on " + target.objectName();
    const Snapshot before = snapshot();
    const int beepsBefore = beeps;
    QTest::mouseClick(&target, Qt::LeftButton);
    drainEvents();
    QCOMPARE(beeps, beepsBefore + 1);
    QVERIFY(snapshot() == before);
}

void tst_Soak::pressKey(QWidget& window)
{
    static const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,     Qt::Key_Down,
                                   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,
                                   Qt::Key_Tab,    Qt::Key_Return,   Qt::Key_Escape, Qt::Key_Space,
                                   Qt::Key_A,      Qt::Key_Z,        Qt::Key_X};
    const Qt::Key key = keys[pick(std::size(keys))];
    QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
    // Space on the Quit! button would end the run, as Ctrl+Q would.
    if (key == Qt::Key_Space && focus->objectName() == "quit") return;
    last = QString("key %1 on %2").arg(key).arg(focus->objectName());
    // Z and X get Ctrl half the time, and an arrow key gets Shift half the time. pick() runs only
    // for those keys, so the number of draws depends on the key.
    const bool control = key == Qt::Key_Z || key == Qt::Key_X ? pick(2) : false;
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const Qt::KeyboardModifiers modifiers = control            ? Qt::ControlModifier
                                            : arrow && pick(2) ? Qt::ShiftModifier
                                                               : Qt::NoModifier;
    if (modifiers == Qt::ShiftModifier) last += " with shift";
    QTest::keyClick(focus, key, modifiers);
}

void tst_Soak::actOnBar(platform::ScrollBar& bar)
{
    static const QStyle::SubControl parts[] = {
        QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddPage,
        QStyle::SC_ScrollBarSubPage};
    if (pick(3) > 0) {
        const QStyle::SubControl part = parts[pick(4)];
        last = QString("part %1 of %2").arg(int(part)).arg(bar.objectName());
        test::clickPart(bar, part);
        return;
    }
    const int target = bar.minimum() + pick(bar.maximum() - bar.minimum() + 1);
    last = QString("drag %1 towards %2").arg(bar.objectName()).arg(target);
    // Fixed before the drag, since the value moves during it. The condition holds at or past the
    // target because the thumb can jump over the exact position: going up from 20 to 33 in steps
    // of 5, it first holds at 35.
    const bool up = target >= bar.value();
    test::dragThumb(
        bar, [&](int position) { return up ? position >= target : position <= target; }, [] {});
}

void tst_Soak::dragOnCanvas(platform::CellCanvas& canvas)
{
    // Now and then past the canvas's edges, where the pointer stays grabbed.
    auto point = [this] { return QString("%1,%2").arg(pick(260) - 30).arg(pick(260) - 30); };
    // Each coordinate is from -30 to 229, and up to five moves lie between press and release, as
    // in "press 10,20; move 40,-7; release 229,60".
    QString script = "press " + point();
    for (int moves = pick(6); moves > 0; --moves) script += "; move " + point();
    script += "; release " + point();
    last = "drag " + script;
    test::runPointerScript(canvas, script);
}

void tst_Soak::actOnEditor(launch2& editor)
{
    const test::EditorControls ui(editor);
    switch (pick(18)) {
        case 0:
        case 1:
        case 2: actOnBar(*ui.horscroll); return;
        case 3:
        case 4: actOnBar(*ui.verscroll); return;
        case 5: actOnBar(*ui.redslider); return;
        case 6: actOnBar(*ui.greenslider); return;
        case 7: actOnBar(*ui.blueslider); return;
        case 8:
            // One save in four is cancelled; the others go evenly to "drawing" or into the absent
            // folder, 3 in 8 each.
            dialogs.answer =
                pick(4) == 0 ? std::nullopt : std::optional(pathFor(pick(2) == 0 ? 0 : 5));
            last = "Save Data to " + dialogs.answer.value_or("(cancelled)");
            QTest::mouseClick(ui.Save, Qt::LeftButton);
            return;
        case 9:
            dialogs.answer = pick(4) == 0 ? std::nullopt : std::optional(pathFor(pick(7)));
            last = "Load Data from " + dialogs.answer.value_or("(cancelled)");
            QTest::mouseClick(ui.Load, Qt::LeftButton);
            return;
        case 10: press(*ui.insta); return;
        case 11: press(*ui.clear); return;
        case 12: press(*ui.view); return;
        case 13: press(*ui.aboutbutton); return;
        case 14:
            last = "About menu item";
            editor.menuBar()->item("AppleAboutTessellux")->trigger();
            return;
        case 15:
        case 16: dragOnCanvas(*ui.leftmain); return;
        default: pressKey(editor); return;
    }
}

void tst_Soak::act()
{
    // Dialogs are dealt with first, because while one is up the other windows refuse clicks. If an
    // editor stands behind it, one action in three checks just that refusal.
    QWidget* dialog = warning::existing();
    if (!dialog) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (dynamic_cast<about*>(widget) && widget->isVisible()) dialog = widget;
    }
    if (dialog) {
        if (launch2* editor = launch2::existing(); editor && pick(3) == 0) {
            QWidget* targets[] = {test::ui(editor).clear, test::ui(editor).insta,
                                  test::ui(editor).horscroll, test::ui(editor).leftmain,
                                  editor->menuBar()->widget()};
            refusedClick(*targets[pick(std::size(targets))]);
            return;
        }
        if (auto* confirm = dynamic_cast<warning*>(dialog)) {
            press(pick(2) ? *test::ui(confirm).proceed : *test::ui(confirm).cancel);
        } else {
            // dialog comes from one of the two searches above, so what is not a warning is an
            // about. The second pick(4) is a new draw: gou gets 4 in 16, a key 3 in 16 and ok 9 in
            // 16.
            auto* window = static_cast<about*>(dialog);
            if (pick(4) == 0)
                press(*test::ui(window).gou);
            else if (pick(4) == 0)
                pressKey(*window);
            else
                press(*test::ui(window).ok);
        }
        return;
    }
    if (launch3* viewer = launch3::existing()) {
        switch (pick(6)) {
            case 0:
            case 1: press(*test::ui(viewer).view); return;
            case 2:
            case 3: press(*test::ui(viewer).rotate); return;
            case 4: press(*test::ui(viewer).close); return;
            default: pressKey(*viewer); return;
        }
    }
    // Relies on the previous checkInvariants(), or on init() before the first action, having left
    // an editor or a viewer; the viewer was handled above.
    actOnEditor(*launch2::existing());
}

void tst_Soak::checkInvariants()
{
    const SketchState& s = sketch();
    QVERIFY(s.penX % 5 == 0 && s.penX >= 0 && s.penX <= 195);
    QVERIFY(s.penY % 5 == 0 && s.penY >= 0 && s.penY <= 195);
    QCOMPARE(s.dotIndex, dotIndexAt(s.penX, s.penY));

    launch2* editor = launch2::existing();
    launch3* viewer = launch3::existing();
    QVERIFY(!(editor && viewer));
    QVERIFY(editor || viewer);
    // Counts the windows themselves, so one left behind after existing() has let go of it also
    // fails.
    QCOMPARE(test::windowsOf<launch2>() + test::windowsOf<launch3>(), 1);

    if (editor) {
        QCOMPARE(test::ui(editor).horscroll->value(), s.penX);
        QCOMPARE(test::ui(editor).verscroll->value(), s.penY);
        // The planes may hold numbers outside a slider's range, so the slider is compared with the
        // clamped value.
        QCOMPARE(test::ui(editor).redslider->value(), clampComponent(s.redPlane[s.dotIndex]));
        QCOMPARE(test::ui(editor).greenslider->value(), clampComponent(s.greenPlane[s.dotIndex]));
        QCOMPARE(test::ui(editor).blueslider->value(), clampComponent(s.bluePlane[s.dotIndex]));
        const QStringList wrong = test::wrongCells(*test::ui(editor).leftmain, [&](int c, int r) {
            // The pen's cell is compared with its own pixel and so always matches, as it need not
            // show the dot's colour. With penX 15 and penY 10 it is column 3, row 2.
            const bool pen = c * 5 == s.penX && r * 5 == s.penY;
            return pen ? test::ui(editor).leftmain->pixel(5 * c, 5 * r)
                       : dotColor(rowStride * r + c);
        });
        QCOMPARE(wrong, QStringList());
    }
    if (viewer) {
        // mirrored() takes horizontal, then vertical. Comparing the quarters with one another
        // works for whatever the viewer has drawn, so no expected picture is needed.
        const QImage upleft = test::ui(viewer).upleft->image();
        QVERIFY(test::ui(viewer).upright->image() == upleft.mirrored(true, false));
        QVERIFY(test::ui(viewer).lowright->image() == upleft.mirrored(true, true));
        QVERIFY(test::ui(viewer).lowleft->image() == upleft.mirrored(false, true));
    }
}

void tst_Soak::randomActionsKeepEverythingInStep()
{
    const std::uint32_t seed =
        qEnvironmentVariableIsSet("TESSELLUX_SOAK_SEED")
            ? std::uint32_t(qEnvironmentVariableIntValue("TESSELLUX_SOAK_SEED"))
            : std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    const int actions = qEnvironmentVariableIsSet("TESSELLUX_SOAK_ACTIONS")
                            ? qEnvironmentVariableIntValue("TESSELLUX_SOAK_ACTIONS")
                            : 20000;
    qInfo("soak seed %u, %d actions", seed, actions);
    random.seed(seed);
    // The program draws from an engine of its own, so the number of values it takes does not shift
    // the choice of actions. Declared before scripted, whose lambda refers to it, it also outlives
    // that override.
    std::mt19937 program(seed ^ 0x5eed);
    test::ServicesOverride scripted;
    // The shift leaves 20 bits and the divisor is 2 to the 20th, so results run from 0 to just
    // below 1: 0x80000000 becomes 524288 / 1048576, or 0.5.
    scripted.random([&program] { return double(program() >> 12) / (1u << 20); });

    for (int n = 0; n < actions; ++n) {
        act();
        drainEvents();
        checkInvariants();
        // A failed check in a helper returns from that helper alone, so the loop has to ask.
        if (QTest::currentTestFailed()) {
            qWarning("soak failed at action %d (%s) with seed %u", n, qPrintable(last), seed);
            return;
        }
    }
}

void tst_Soak::windowsComeAndGoWithoutLeaking()
{
    // One round before counting, so that what is built on first use is not taken for a leak.
    test::ui(launch2::shared()).view->click();
    test::ui(launch3::existing()).close->click();
    test::ui(launch2::existing()).aboutbutton->click();
    test::ui(about::existing()).ok->click();
    drainEvents();
    const qsizetype widgets = QApplication::allWidgets().size();
    const qsizetype windows = QApplication::topLevelWidgets().size();
    for (int round = 0; round < 5000; ++round) {
        // Windows are fetched anew at each step, since the clicks replace them, and each click has
        // to leave the next window ready by the time it returns. A single widget left per round
        // would raise the count by 5000.
        test::ui(launch2::existing()).view->click();
        test::ui(launch3::existing()).close->click();
        test::ui(launch2::existing()).aboutbutton->click();
        test::ui(about::existing()).ok->click();
        test::ui(launch2::existing()).clear->click();
        test::ui(warning::existing()).cancel->click();
        drainEvents();
    }
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
