// The real program's file dialogs on a virtual X display, answered with xdotool as a person
// would, in a home folder of its own.

#include "editorscreen.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

using tessellux::test::findCanvas;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

// Every visible window with exactly this title.
QList<QByteArray> windowsTitled(const VirtualDisplay& display, const QString& title)
{
    QList<QByteArray> found;
    const QByteArray ids =
        display.run("xdotool", {"search", "--onlyvisible", "--name", "."}).value_or("");
    for (const QByteArray& id : ids.trimmed().split('\n'))
        if (!id.isEmpty() &&
            display.run("xdotool", {"getwindowname", id}).value_or("").trimmed() == title)
            found << id;
    return found;
}

int windowArea(const VirtualDisplay& display, const QByteArray& id)
{
    const QSize size = display.windowSize(id);
    return size.width() * size.height();
}

bool press(const VirtualDisplay& display, const QByteArray& window, const QString& key)
{
    return display.run("xdotool", {"windowfocus", "--sync", window}) &&
           display.run("xdotool", {"key", key});
}

bool holdsDrawing(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().count("\r\n") == 4917;
}

// Everything under a folder, as paths relative to it.
QStringList everythingIn(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

}  // namespace

class tst_E2EFiles : public QObject {
    Q_OBJECT

private slots:
    void dialogsRememberTheFolderWithinOneRunOnly();
};

void tst_E2EFiles::dialogsRememberTheFolderWithinOneRunOnly()
{
    VirtualDisplay display;
    QVERIFY2(display.start(), "Xvfb or its session bus did not start");
    QTemporaryDir scratch;
    const QString home = scratch.filePath("home");
    QVERIFY(QDir().mkpath(home + "/kept"));

    QProcessEnvironment environment = display.environment();
    environment.insert("HOME", home);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(name);
    // A desktop session has its message bus; without one D-Bus would start a bus of its own and
    // note it in the home folder.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QProcess program;
    // Started from its own folder, which holds the folder "Data" once Save has made it.
    QVERIFY(VirtualDisplay::launch(program, TESSELLUX_BINARY,
                                   QFileInfo(TESSELLUX_BINARY).absolutePath(), environment));

    std::optional<QPoint> canvas;
    const QString shot = scratch.filePath("shot.png");
    QVERIFY2(waitUntil([&] { return (canvas = findCanvas(display.screenshot(shot))).has_value(); }),
             "the editor did not show");
    const QPoint content = tessellux::test::editorContent(*canvas);
    const QPoint saveButton = content + QPoint(74 + 40, 303 + 10);
    const QPoint loadButton = content + QPoint(166 + 40, 303 + 10);

    // The first save dialog opens in the home folder with "Data" in the name field.
    QVERIFY(display.click(saveButton));
    QByteArray dialog = display.awaitWindow("Save Data");
    QVERIFY2(!dialog.isEmpty(), "no save dialog");
    QVERIFY(press(display, dialog, "Return"));
    QVERIFY2(waitUntil([&] {
                 return holdsDrawing(home + "/Data") && display.window("Save Data").isEmpty();
             }),
             "Return in the first save dialog did not save \"Data\" in the home folder");

    // A location in a folder that does not exist is refused: a message over the dialog.
    QVERIFY(display.click(saveButton));
    QVERIFY(display.answerFileDialog("Save Data", home + "/missing/drawing"));
    QList<QByteArray> shown;
    QVERIFY2(waitUntil([&] { return (shown = windowsTitled(display, "Save Data")).size() == 2; }),
             "the save dialog did not refuse a missing folder with a message");
    const QByteArray message = *std::min_element(
        shown.begin(), shown.end(), [&](const QByteArray& a, const QByteArray& b) {
            return windowArea(display, a) < windowArea(display, b);
        });
    QVERIFY(press(display, message, "Return"));
    QVERIFY(waitUntil([&] { return windowsTitled(display, "Save Data").size() == 1; }));
    QVERIFY(display.answerFileDialog("Save Data", home + "/kept/drawing"));
    QVERIFY2(waitUntil([&] {
                 return holdsDrawing(home + "/kept/drawing") &&
                        display.window("Save Data").isEmpty();
             }),
             "the save dialog did not take a location in a folder that exists");
    QVERIFY(!QFileInfo::exists(home + "/missing"));

    // The open dialog opens where the last save went: a bare name is found there.
    QVERIFY(display.click(loadButton));
    QVERIFY(display.answerFileDialog("Load Data", "drawing"));
    QVERIFY2(waitUntil([&] { return display.window("Load Data").isEmpty(); }),
             "the open dialog did not open in the folder of the last save");

    // The dialog's window goes before the program has left the dialog, and a Ctrl+Q in
    // between is refused like any key under a dialog: pressed again, as a person would.
    QVERIFY2(waitUntil([&] {
                 return press(display, display.window("Tessellux!"), "ctrl+q") &&
                        program.waitForFinished(1000);
             }),
             "Ctrl+Q did not end the program");
    QCOMPARE(program.exitCode(), 0);
    // Nothing but the two drawings is left in the home folder: no settings.
    QCOMPARE(everythingIn(home), QStringList({"Data", "kept", "kept/drawing"}));
}

QTEST_GUILESS_MAIN(tst_E2EFiles)
#include "tst_e2e_files.moc"
