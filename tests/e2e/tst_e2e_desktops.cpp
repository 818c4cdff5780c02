// The real program under the Wayland compositors of the desktops people use, each nested in its
// own virtual X display: KDE's kwin_wayland and sway, asked through their own commands (a
// script, swaymsg) as a task bar or a key binding would ask them. A close request on any
// window, with each kind of dialog up or none, gets the window's own way out or a refusal,
// never a crash or a quit; a dialog keeps the keyboard when its window is focused; full screen
// and maximised requests leave the windows as they are; the program complains of nothing.

#include "compositor.h"
#include "editorscreen.h"
#include "protocollog.h"
#include "virtualdisplay.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using tessellux::test::complaints;
using tessellux::test::editorContent;
using tessellux::test::findCanvas;
using tessellux::test::NestedCompositor;
using tessellux::test::ProtocolLog;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

Q_DECLARE_METATYPE(NestedCompositor::Kind)

class tst_E2EDesktops : public QObject {
    Q_OBJECT

private slots:
    void closeRequestsUnderEachDialog_data();
    void closeRequestsUnderEachDialog();
};

void tst_E2EDesktops::closeRequestsUnderEachDialog_data()
{
    QTest::addColumn<NestedCompositor::Kind>("kind");
    QTest::newRow("sway") << NestedCompositor::Kind::Sway;
    QTest::newRow("kwin_wayland") << NestedCompositor::Kind::KWin;
}

void tst_E2EDesktops::closeRequestsUnderEachDialog()
{
    QFETCH(NestedCompositor::Kind, kind);
    VirtualDisplay display;
    QVERIFY2(display.start({1024, 768, 24}), "Xvfb or its session bus did not start");
    NestedCompositor compositor(kind);
    QVERIFY2(compositor.start(display), qPrintable(compositor.failure()));
    QTemporaryDir scratch;
    const QString shot = scratch.filePath("shot.png");
    const QString errors = scratch.filePath("errors.log");

    QProcess program;
    QVERIFY(compositor.launch(program, scratch.path(), errors));
    const auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    ProtocolLog log(errors);
    auto alive = [&](const QString& title) { return log.alive(title); };
    auto running = [&] { return program.state() == QProcess::Running; };

    std::optional<QPoint> canvas;
    QVERIFY2(waitUntil([&] { return (canvas = findCanvas(display.screenshot(shot))).has_value(); }),
             qPrintable("no canvas with the pen marker\n" + compositor.log()));
    const QPoint content = editorContent(*canvas);
    // The compositor takes the pointer once it has entered its output.
    QVERIFY(display.run("xdotool", {"mousemove", "1010", "760"}));
    QVERIFY(display.run("xdotool", {"mousemove", "500", "500"}));

    // A close request on the window is refused while the dialog is up: both stay, the program
    // runs on.
    auto refusedUnder = [&](const QString& dialog, const QString& window) {
        const int before = log.closeRequests();
        return compositor.requestClose(window) &&
               waitUntil([&] { return log.closeRequests() == before + 1; }) &&
               // The program has read the request once it answers the next.
               compositor.requestClose(window) &&
               waitUntil([&] { return log.closeRequests() == before + 2; }) && running() &&
               alive(window) == 1 && alive(dialog) == 1;
    };
    // Focused by the compositor, the window gives the keyboard back to its dialog.
    auto keyboardStaysWith = [&](const QString& dialog, const QString& window) {
        const qsizetype before = log.entered().size();
        if (!compositor.focus(window)) return false;
        waitUntil([&] { return log.entered().mid(before).contains(window); },
                  std::chrono::seconds(3));
        return waitUntil([&] { return log.keyboardFocus() == dialog; });
    };
    auto closedByRequest = [&](const QString& dialog) {
        return compositor.requestClose(dialog) && waitUntil([&] { return alive(dialog) == 0; });
    };

    for (const auto& [dialog, button] :
         {std::pair{QString("Warning!"), QPoint(166 + 40, 273 + 10)},
          std::pair{QString("About Tessellux!"), QPoint(255 + 40, 273 + 10)}}) {
        QVERIFY(waitUntil([&] { return log.keyboardFocus() == "Tessellux!"; }));
        QVERIFY(display.click(content + button));
        // Copied in: clang-tidy's clang 14 cannot capture a structured binding.
        QVERIFY2(waitUntil([&, dialog = dialog] { return alive(dialog) == 1; }),
                 qPrintable(dialog));
        QVERIFY2(refusedUnder(dialog, "Tessellux!"), qPrintable(dialog));
        QVERIFY2(keyboardStaysWith(dialog, "Tessellux!"), qPrintable(dialog));
        QVERIFY2(closedByRequest(dialog), qPrintable(dialog));
        QVERIFY(running());
        QCOMPARE(alive("Tessellux!"), 1);
    }

    QVERIFY(waitUntil([&] { return log.keyboardFocus() == "Tessellux!"; }));
    QVERIFY(display.run("xdotool", {"key", "ctrl+s"}));
    QVERIFY2(waitUntil([&] { return alive("Save Data") == 1; }), "Save Data did not open");
    QVERIFY(refusedUnder("Save Data", "Tessellux!"));
    QVERIFY(keyboardStaysWith("Save Data", "Tessellux!"));
    QVERIFY(closedByRequest("Save Data"));
    QVERIFY(running());

    // Growing requests are answered by going back; the editor is drawn at its size again.
    QVERIFY(compositor.requestFullScreen("Tessellux!"));
    QVERIFY2(waitUntil([&] { return log.requests("unset_fullscreen") >= 1; }),
             "the full screen request was not answered");
    // KWin does not maximise a window of fixed size at all; where the request is passed on, it
    // is answered like the one for full screen.
    compositor.requestMaximise("Tessellux!");
    // Where it then stands is the compositor's choice (KWin may place it anew).
    std::optional<QPoint> back;
    QVERIFY2(waitUntil([&] { return (back = findCanvas(display.screenshot(shot))).has_value(); }),
             "the editor did not come back at its size with its drawing");

    // The viewer, its Export Picture dialog and the close requests that crashed the program.
    QVERIFY(display.click(editorContent(*back) + QPoint(73 + 40, 273 + 10)));
    QVERIFY2(waitUntil([&] { return alive("Tessellux! Viewer") == 1 && alive("Tessellux!") == 0; }),
             "the viewer did not replace the editor");
    QVERIFY(waitUntil([&] { return log.keyboardFocus() == "Tessellux! Viewer"; }));
    QVERIFY(display.run("xdotool", {"key", "ctrl+e"}));
    QVERIFY2(waitUntil([&] { return alive("Export Picture") == 1; }),
             "Export Picture did not open");
    QVERIFY(refusedUnder("Export Picture", "Tessellux! Viewer"));
    QVERIFY(keyboardStaysWith("Export Picture", "Tessellux! Viewer"));
    QVERIFY(closedByRequest("Export Picture"));
    QVERIFY(running());
    QCOMPARE(alive("Tessellux! Viewer"), 1);
    const int fullScreens = log.requests("unset_fullscreen");
    QVERIFY(compositor.requestFullScreen("Tessellux! Viewer"));
    QVERIFY(waitUntil([&] { return log.requests("unset_fullscreen") > fullScreens; }));

    // Without a dialog each close request goes the window's own way out.
    QVERIFY(compositor.requestClose("Tessellux! Viewer"));
    QVERIFY2(waitUntil([&] { return alive("Tessellux! Viewer") == 0 && alive("Tessellux!") == 1; }),
             "the viewer's close request did not bring back the editor");
    QVERIFY(running());
    QVERIFY(waitUntil([&] { return log.keyboardFocus() == "Tessellux!"; }));
    QVERIFY(compositor.requestClose("Tessellux!"));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QStringList said = complaints(errors);
    QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
}

QTEST_GUILESS_MAIN(tst_E2EDesktops)
#include "tst_e2e_desktops.moc"
