// The real program under a real window manager (xfwm4, as on Xfce) on a virtual X display:
// what the window manager asks of the windows (close, minimise, grow) and where it puts them.

#include "editorscreen.h"
#include "virtualdisplay.h"

#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Xlib last: its macros would change the names in Qt's headers.
#include "bellcounter.h"

namespace {

using tessellux::test::BellCounter;
using tessellux::test::findCanvas;
using tessellux::test::screenRed;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

constexpr QRgb mixed = tessellux::test::screenMixed;

// A window id as xdotool gives it (decimal) or xprop does (hex).
qulonglong idValue(const QByteArray& id) { return id.trimmed().toULongLong(nullptr, 0); }

class Desktop {
public:
    explicit Desktop(const VirtualDisplay& display) : display_(display) {}

    // The window with its window manager's frame, in root coordinates.
    QRect frameRect(const QByteArray& id) const
    {
        const QByteArray value = property(id, "_NET_FRAME_EXTENTS");
        const qsizetype at = value.indexOf("= ");
        if (at < 0) return {};
        const QList<QByteArray> sides = value.mid(at + 2).split(',');
        if (sides.size() != 4) return {};
        return clientRect(id).adjusted(-sides[0].trimmed().toInt(), -sides[2].trimmed().toInt(),
                                       sides[1].trimmed().toInt(), sides[3].trimmed().toInt());
    }

    // The functions the window asks its window manager to offer (_MOTIF_WM_HINTS).
    std::optional<qulonglong> motifFunctions(const QByteArray& id) const
    {
        const QByteArray value = property(id, "_MOTIF_WM_HINTS");
        const qsizetype at = value.indexOf("= ");
        if (at < 0) return std::nullopt;
        const QList<QByteArray> fields = value.mid(at + 2).split(',');
        if (fields.size() < 2 || !(idValue(fields[0]) & 1)) return std::nullopt;
        return idValue(fields[1]);
    }

    // The client window in root coordinates, inside the window manager's frame.
    QRect clientRect(const QByteArray& id) const
    {
        const QByteArray info = display_.run("xwininfo", {"-id", id}).value_or("");
        auto field = [&](const QByteArray& name) {
            const qsizetype at = info.indexOf(name);
            return at < 0 ? -1 : info.mid(at + name.size()).split('\n').first().trimmed().toInt();
        };
        return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                field("Height:")};
    }

    QByteArray property(const QByteArray& id, const QString& name) const
    {
        return display_.run("xprop", {"-id", id, name}).value_or("");
    }

    std::optional<qulonglong> transientFor(const QByteArray& id) const
    {
        const QByteArray value = property(id, "WM_TRANSIENT_FOR");
        const qsizetype at = value.indexOf("# ");
        if (at < 0) return std::nullopt;
        return idValue(value.mid(at + 2));
    }

    // Bottom to top, as the window manager stacks its clients.
    QList<qulonglong> stacking() const
    {
        const QByteArray value =
            display_.run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).value_or("");
        QList<qulonglong> ids;
        const qsizetype at = value.indexOf("# ");
        if (at < 0) return ids;
        for (const QByteArray& id : value.mid(at + 2).split(',')) ids << idValue(id);
        return ids;
    }

    bool ask(const QStringList& wmctrlArguments) const
    {
        return display_.run("wmctrl", wmctrlArguments).has_value();
    }

    // Asks the window manager to make the window grow, then, once it has handled that (it
    // handles requests in order), sees that the window kept its place and size.
    bool growingLeavesIt(const QByteArray& id, const QString& state) const
    {
        const QRect before = clientRect(id);
        if (!ask({"-i", "-r", id, "-b", "add," + state}) ||
            !ask({"-i", "-r", id, "-b", "add,above"}))
            return false;
        const bool kept = waitUntil([&] {
            const QByteArray states = property(id, "_NET_WM_STATE");
            return states.contains("_NET_WM_STATE_ABOVE") && !states.contains("FULLSCREEN") &&
                   !states.contains("MAXIMIZED") && clientRect(id) == before;
        });
        return ask({"-i", "-r", id, "-b", "remove,above"}) && kept;
    }

private:
    const VirtualDisplay& display_;
};

}  // namespace

// One program under one window manager for all the scenes, in order; each scene is a test
// function of its own, so that one that fails does not hide the rest.
class tst_E2EWindowManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void editorTakesClicks();
    void minimisedEditorComesBackAsItWas();
    void growRequestsLeaveTheEditorAsItIs();
    void windowsAskForNoCloseOrMaximiseButton();
    void fileDialogsAreCentredAndRefuseWithTheBeep();
    void dialogIsTransientForTheEditorAndOverIt();
    void closeRequestsUnderTheDialogGoItsCancelWay();
    void nextClearOpensAFreshDialog();
    void aboutIsTransientAndClosesOnRequest();
    void viewerOpensWhereTheEditorStood();
    void viewerCloseRequestBringsBackTheEditor();
    void editorCloseRequestQuits();

private:
    QPoint contentOf(const QByteArray& id) const
    {
        return desktop.clientRect(id).topLeft() + QPoint(0, menuBar);
    }
    QPoint canvasOf(const QByteArray& id) const { return contentOf(id) + QPoint(209, 19); }
    bool showsTheDrawing(QPoint at, QPoint marker) const
    {
        const QImage screen = display.screenshot(shot);
        return screen.pixel(at + marker) == screenRed && screen.pixel(at + QPoint(7, 2)) == mixed;
    }

    VirtualDisplay display;
    const Desktop desktop{display};
    QTemporaryDir scratch;
    const QString shot = scratch.filePath("shot.png");
    QProcess windowManager;
    QProcess program;
    QByteArray editor;
    int menuBar = 0;
    QRect canvasRect;
    QImage drawn;
    QByteArray dialog;
    QByteArray viewer;
};

void tst_E2EWindowManager::initTestCase()
{
    QVERIFY2(display.start({1024, 768, 24}), "Xvfb or its session bus did not start");
    windowManager.setProcessEnvironment(display.environment());
    windowManager.start("xfwm4", {"--compositor=off"});
    QVERIFY2(waitUntil([&] { return desktop.ask({"-m"}); }), "xfwm4 did not start");

    QVERIFY(display.launch(program, TESSELLUX_BINARY, scratch.path()));
    editor = display.awaitWindow("Tessellux!");
    QVERIFY2(!editor.isEmpty(), "the editor did not appear");
    QVERIFY(waitUntil([&] { return !desktop.property(editor, "_NET_FRAME_EXTENTS").isEmpty(); }));
    std::optional<QPoint> canvas;
    QVERIFY2(waitUntil([&] { return (canvas = findCanvas(display.screenshot(shot))).has_value(); }),
             "no canvas with the pen marker");
    menuBar = (*canvas - QPoint(209, 19) - desktop.clientRect(editor).topLeft()).y();
}

void tst_E2EWindowManager::cleanupTestCase()
{
    for (QProcess* process : {&program, &windowManager}) {
        process->kill();
        process->waitForFinished();
    }
}

void tst_E2EWindowManager::editorTakesClicks()
{
    // The editor takes clicks: the pen bar's right arrow, then five clicks in the red track.
    QVERIFY(display.click(contentOf(editor) + QPoint(195 + 227 - 6, 2 + 7)));
    QVERIFY(display.click(contentOf(editor) + QPoint(43 + 110, 21 + 7), 5));
    QVERIFY2(waitUntil([&] {
                 const QImage screen = display.screenshot(shot);
                 return screen.pixel(canvasOf(editor) + QPoint(7, 2)) == mixed;
             }),
             "the editor did not take the clicks");
    canvasRect = QRect(canvasOf(editor), QSize(200, 200));
    drawn = display.screenshot(shot).copy(canvasRect);
}

void tst_E2EWindowManager::minimisedEditorComesBackAsItWas()
{
    // Minimised and restored, the editor comes back as it was.
    QVERIFY(desktop.property(editor, "_NET_WM_ALLOWED_ACTIONS").contains("MINIMIZE"));
    QVERIFY(display.run("xdotool", {"windowminimize", editor}));
    QVERIFY2(waitUntil([&] { return desktop.property(editor, "WM_STATE").contains("Iconic"); }),
             "the editor was not minimised");
    QVERIFY(desktop.ask({"-i", "-a", editor}));
    QVERIFY2(waitUntil([&] {
                 return desktop.property(editor, "WM_STATE").contains("Normal") &&
                        display.screenshot(shot).copy(canvasRect) == drawn;
             }),
             "the restored editor does not show its drawing");
}

void tst_E2EWindowManager::growRequestsLeaveTheEditorAsItIs()
{
    // Full screen and maximised requests leave it at its size and place.
    QVERIFY2(desktop.growingLeavesIt(editor, "fullscreen"), "the editor went full screen");
    QVERIFY2(desktop.growingLeavesIt(editor, "maximized_vert,maximized_horz"),
             "the editor was maximised");
}

void tst_E2EWindowManager::windowsAskForNoCloseOrMaximiseButton()
{
    const qulonglong allFunctions = 1, maximiseFunction = 1 << 4, closeFunction = 1 << 5;
    const std::optional<qulonglong> functions = desktop.motifFunctions(editor);
    QVERIFY2(functions && !(*functions & (allFunctions | closeFunction | maximiseFunction)),
             desktop.property(editor, "_MOTIF_WM_HINTS").constData());
}

void tst_E2EWindowManager::fileDialogsAreCentredAndRefuseWithTheBeep()
{
    // Under a file dialog, centred over the editor frame and all, a close request on the
    // editor is refused with the beep. The dialog covers all of the editor: a click cannot
    // reach it.
    BellCounter bells(display.name());
    QVERIFY2(bells.listening(), "no XKB on the display");
    // Where the file dialogs, larger than the editor, fit on the screen centred over it.
    const QRect editorHome = desktop.clientRect(editor);
    QVERIFY(desktop.ask({"-i", "-r", editor, "-e", "0,300,220,-1,-1"}));
    QVERIFY(waitUntil([&] { return desktop.clientRect(editor) != editorHome; }));
    for (const auto& [keys, title] : {std::pair{"ctrl+s", "Save Data"}, {"ctrl+o", "Load Data"}}) {
        QVERIFY(display.run("xdotool", {"windowfocus", "--sync", editor}));
        QVERIFY(display.run("xdotool", {"key", keys}));
        const QByteArray fileDialog = display.awaitWindow(title);
        QVERIFY2(!fileDialog.isEmpty(), title);
        QCOMPARE(desktop.transientFor(fileDialog), idValue(editor));
        QVERIFY(waitUntil([&] { return !desktop.frameRect(fileDialog).isEmpty(); }));
        const QPoint offCentre =
            desktop.frameRect(fileDialog).center() - desktop.frameRect(editor).center();
        QVERIFY2(offCentre.manhattanLength() <= 2,
                 qPrintable(QString("%1 is %2,%3 off the editor's centre")
                                .arg(title)
                                .arg(offCentre.x())
                                .arg(offCentre.y())));
        const int before = bells.count();
        QVERIFY(desktop.ask({"-i", "-c", editor}));
        QVERIFY2(waitUntil([&] { return bells.count() == before + 1; }),
                 "a close request on the editor under a file dialog did not beep");
        QCOMPARE(display.window(title), fileDialog);
        QVERIFY(desktop.ask({"-i", "-c", fileDialog}));
        // Copied in: clang-tidy's clang 14 cannot capture a structured binding.
        QVERIFY(waitUntil([&, title = title] { return display.window(title).isEmpty(); }));
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(display.window("Tessellux!"), editor);
    }
    QVERIFY(desktop.ask({"-i", "-r", editor, "-e",
                         QString("0,%1,%2,-1,-1").arg(editorHome.x()).arg(editorHome.y())}));
    QVERIFY(
        waitUntil([&] { return desktop.clientRect(editor).topLeft() == editorHome.topLeft(); }));
}

void tst_E2EWindowManager::dialogIsTransientForTheEditorAndOverIt()
{
    // Clear: the dialog is in front of the editor, transient for it, placed on it, and cannot
    // be minimised on its own.
    QVERIFY(display.click(contentOf(editor) + QPoint(166 + 40, 273 + 10)));
    dialog = display.awaitWindow("Warning!");
    QVERIFY2(!dialog.isEmpty(), "the confirmation did not open");
    QCOMPARE(desktop.transientFor(dialog), idValue(editor));
    QVERIFY(waitUntil([&] {
        const QList<qulonglong> order = desktop.stacking();
        return order.indexOf(idValue(dialog)) > order.indexOf(idValue(editor));
    }));
    QVERIFY2(waitUntil([&] {
                 return !desktop.property(dialog, "_NET_FRAME_EXTENTS").isEmpty() &&
                        desktop.clientRect(editor).contains(desktop.clientRect(dialog).center());
             }),
             qPrintable(QString("the dialog is not over the editor: %1,%2 %3x%4 %5,%6")
                            .arg(desktop.clientRect(dialog).x())
                            .arg(desktop.clientRect(dialog).y())
                            .arg(desktop.clientRect(dialog).width())
                            .arg(desktop.clientRect(dialog).height())
                            .arg(desktop.clientRect(editor).x())
                            .arg(desktop.clientRect(editor).y())));
    QVERIFY(!desktop.property(dialog, "_NET_WM_ALLOWED_ACTIONS").contains("MINIMIZE"));
    QVERIFY(desktop.property(dialog, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL"));
}

void tst_E2EWindowManager::closeRequestsUnderTheDialogGoItsCancelWay()
{
    // A close request on the editor is refused while the dialog is up; the dialog's own goes
    // its cancel way, after the editor's (the window manager passes them on in order).
    QVERIFY(desktop.ask({"-i", "-c", editor}));
    QVERIFY(desktop.ask({"-i", "-c", dialog}));
    QVERIFY2(waitUntil([&] { return display.window("Warning!").isEmpty(); }),
             "the close request left the dialog up");
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(display.window("Tessellux!"), editor);
    QVERIFY2(waitUntil([&] {
                 return showsTheDrawing(canvasOf(editor), {0, 0});
             }),
             "cancelling did not keep the drawing and bring the pen home");
}

void tst_E2EWindowManager::nextClearOpensAFreshDialog()
{
    // The next Clear opens a fresh dialog that takes its clicks.
    QVERIFY(display.click(contentOf(editor) + QPoint(166 + 40, 273 + 10)));
    dialog = display.awaitWindow("Warning!");
    QVERIFY2(!dialog.isEmpty(), "Clear did not open a fresh dialog");
    QVERIFY(waitUntil([&] { return !desktop.property(dialog, "_NET_FRAME_EXTENTS").isEmpty(); }));
    QVERIFY(display.click(desktop.clientRect(dialog).topLeft() + QPoint(28 + 30, 73 + 10)));
    QVERIFY2(waitUntil([&] { return display.window("Warning!").isEmpty(); }),
             "Cancel! did not close the fresh dialog");
}

void tst_E2EWindowManager::aboutIsTransientAndClosesOnRequest()
{
    // About: transient for the editor, and a close request runs OK!.
    QVERIFY(display.click(contentOf(editor) + QPoint(255 + 40, 273 + 10)));
    const QByteArray aboutWindow = display.awaitWindow("About Tessellux!");
    QVERIFY2(!aboutWindow.isEmpty(), "the About window did not open");
    QCOMPARE(desktop.transientFor(aboutWindow), idValue(editor));
    QVERIFY(waitUntil([&] {
        return desktop.property(aboutWindow, "_NET_WM_STATE").contains("_NET_WM_STATE_MODAL");
    }));
    QVERIFY(desktop.ask({"-i", "-c", aboutWindow}));
    QVERIFY2(waitUntil([&] { return display.window("About Tessellux!").isEmpty(); }),
             "the close request did not close the About window");
}

void tst_E2EWindowManager::viewerOpensWhereTheEditorStood()
{
    // The viewer opens where the editor stood, and keeps its size when asked to grow.
    const QRect editorBefore = desktop.clientRect(editor);
    QVERIFY(desktop.ask({"-i", "-r", editor, "-e", "0,300,200,-1,-1"}));
    QVERIFY(waitUntil([&] { return desktop.clientRect(editor) != editorBefore; }));
    const QPoint editorCentre = desktop.clientRect(editor).center();
    QVERIFY(display.click(contentOf(editor) + QPoint(73 + 40, 273 + 10)));
    viewer = display.awaitWindow("Tessellux! Viewer");
    QVERIFY2(!viewer.isEmpty(), "the viewer did not open");
    QVERIFY(waitUntil([&] { return !desktop.property(viewer, "_NET_FRAME_EXTENTS").isEmpty(); }));
    QVERIFY2((desktop.clientRect(viewer).center() - editorCentre).manhattanLength() <= 2,
             "the viewer did not open where the editor stood");
    QVERIFY2(desktop.growingLeavesIt(viewer, "fullscreen"), "the viewer went full screen");
}

void tst_E2EWindowManager::viewerCloseRequestBringsBackTheEditor()
{
    // A close request on the viewer brings back an editor, where the viewer stood, showing
    // the drawing.
    const QRect viewerBefore = desktop.clientRect(viewer);
    QVERIFY(desktop.ask({"-i", "-r", viewer, "-e", "0,100,120,-1,-1"}));
    QVERIFY(waitUntil([&] { return desktop.clientRect(viewer) != viewerBefore; }));
    const QPoint viewerCentre = desktop.clientRect(viewer).center();
    QVERIFY(desktop.ask({"-i", "-c", viewer}));
    QVERIFY2(waitUntil([&] {
                 editor = display.window("Tessellux!");
                 return !editor.isEmpty() && display.window("Tessellux! Viewer").isEmpty() &&
                        !desktop.property(editor, "_NET_FRAME_EXTENTS").isEmpty() &&
                        showsTheDrawing(canvasOf(editor), {0, 0});
             }),
             "the viewer's close request did not bring back the editor with the drawing");
    QVERIFY2((desktop.clientRect(editor).center() - viewerCentre).manhattanLength() <= 2,
             "the editor did not come back where the viewer stood");
    QCOMPARE(program.state(), QProcess::Running);
}

void tst_E2EWindowManager::editorCloseRequestQuits()
{
    // A close request on the editor quits.
    QVERIFY(desktop.ask({"-i", "-c", editor}));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_E2EWindowManager)
#include "tst_e2e_windowmanager.moc"
