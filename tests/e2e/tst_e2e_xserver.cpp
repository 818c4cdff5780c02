// What only a real X server shows, with the real program worked by xdotool: a right click
// under a modal window, the weave being drawn, the end on a termination signal, the display
// depths the program refuses or takes, and the processors its threads run on once it shows.

#include "colours.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

#include <csignal>
#include <optional>

namespace {

using tessellux::test::ScreenSize;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

constexpr QRgb black = tessellux::test::screenBlack;
constexpr QRgb red = tessellux::test::screenRed;

// The editor of a freshly started program, on a virtual display of its own.
class RunningProgram {
public:
    bool start(ScreenSize screen = {})
    {
        if (!display.start(screen)) return false;
        process.setProcessEnvironment(display.environment());
        process.setWorkingDirectory(scratch.path());
        process.start(TESSELLUX_BINARY, {});
        return process.waitForStarted();
    }

    // Waits for the editor's black canvas with the pen marker at home.
    bool findEditor()
    {
        if (!seesEditor()) {
            tellWhatTheProgramSaid();
            return false;
        }
        return true;
    }

    bool quit() const
    {
        return display.run("xdotool", {"windowfocus", "--sync", editor}) &&
               display.run("xdotool", {"key", "ctrl+q"});
    }

    QImage shot() const { return display.screenshot(scratch.filePath("shot.png")); }

    bool endsWithStatus(int status)
    {
        if (process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == status)
            return true;
        tellWhatTheProgramSaid();
        return false;
    }

    // Everything the program wrote to its error output so far.
    const QByteArray& errors()
    {
        errorOutput += process.readAllStandardError();
        return errorOutput;
    }

    VirtualDisplay display;
    QTemporaryDir scratch;
    QProcess process;
    QByteArray editor;
    QPoint canvas;
    QPoint content;

private:
    bool seesEditor()
    {
        editor = display.awaitWindow("Tessellux!");
        if (editor.isEmpty()) return false;
        return waitUntil([&] {
            const QImage screen = shot();
            const QPoint window = display.windowPosition(editor);
            // The canvas sits 209 right and 19 down in the content, below the menu bar.
            for (int menuBar = 0; menuBar < 60; ++menuBar) {
                const QPoint at = window + QPoint(209, menuBar + 19);
                if (screen.pixel(at) == red && screen.pixel(at + QPoint(4, 4)) == red &&
                    screen.pixel(at + QPoint(5, 0)) == black &&
                    screen.pixel(at + QPoint(199, 199)) == black) {
                    canvas = at;
                    content = at - QPoint(209, 19);
                    return true;
                }
            }
            return false;
        });
    }

    // A wait that failed says why the program did not get there: it may have ended at once.
    void tellWhatTheProgramSaid()
    {
        // The waits poll without an event loop, so the process may have ended unnoticed.
        process.waitForFinished(1000);
        const QByteArray said = errors();
        qWarning().noquote() << "the program" << processState() << "and wrote to its error output:"
                             << (said.isEmpty() ? QString("nothing")
                                                : QString::fromLocal8Bit(said));
    }

    QString processState() const
    {
        if (process.state() != QProcess::NotRunning) return "is still running";
        if (process.exitStatus() == QProcess::CrashExit) return "ended by a signal";
        return QString("ended with status %1").arg(process.exitCode());
    }

    QByteArray errorOutput;
};

// The cell that the k-th generated entry is painted at, counted in reading order, when the
// walk starts at home: the walk paints the first cell of every row after the first twice.
int cellOfEntry(int k)
{
    if (k < 40) return k;
    const int j = k - 40;
    return 40 * (1 + j / 41) + std::max(0, j % 41 - 1);
}

}  // namespace

class tst_E2EXServer : public QObject {
    Q_OBJECT

private slots:
    void rightClickUnderAboutOpensNothing();
    void weaveIsSeenBeingDrawn();
    void terminationSignalEndsLikeQuit_data();
    void terminationSignalEndsLikeQuit();
    void signalWhileStartingEndsLikeQuit();
    void queuedWeavesDoNotHoldTheEnd_data();
    void queuedWeavesDoNotHoldTheEnd();
    void displayBelowSixteenBitsIsRefused();
    void everyThreadMayRunOnEveryProcessorOnceShown();
};

void tst_E2EXServer::rightClickUnderAboutOpensNothing()
{
    RunningProgram program;
    QVERIFY2(program.start(), "Xvfb or the program did not start");
    QVERIFY2(program.findEditor(), "no editor with its canvas");
    QVERIFY(program.display.click(program.content + QPoint(255 + 40, 273 + 10)));
    const QByteArray about = program.display.awaitWindow("About Tessellux!");
    QVERIFY2(!about.isEmpty(), "the About window did not open");

    // Without a window manager About opens over the editor; moved aside, it leaves the bars free.
    const QPoint aside = program.display.windowPosition(program.editor) + QPoint(360, 240);
    QVERIFY(program.display.run(
        "xdotool",
        {"windowmove", "--sync", about, QString::number(aside.x()), QString::number(aside.y())}));
    QVERIFY(waitUntil([&] { return program.display.windowPosition(about) == aside; }));

    // The middle of the pen's x bar, then of the red slider, with the right button.
    QVERIFY(program.display.click(program.content + QPoint(195 + 113, 2 + 7), 1, 3));
    QVERIFY(program.display.click(program.content + QPoint(43 + 60, 21 + 7), 1, 3));
    QVERIFY(
        program.display.click(program.display.windowPosition(about) + QPoint(353 + 30, 43 + 10)));
    QVERIFY2(waitUntil([&] { return program.display.window("About Tessellux!").isEmpty(); }),
             "OK! no longer closes the About window after a right click on the editor");

    QVERIFY(program.quit());
    QVERIFY(program.endsWithStatus(0));
}

void tst_E2EXServer::weaveIsSeenBeingDrawn()
{
    RunningProgram program;
    QVERIFY2(program.start(), "Xvfb or the program did not start");
    QVERIFY2(program.findEditor(), "no editor with its canvas");
    auto lit = [&](const QImage& screen, int cell) {
        return screen.pixel(program.canvas + QPoint(cell % 40 * 5 + 2, cell / 40 * 5 + 2)) != black;
    };
    // Each screenshot's count of walk cells painted so far, where the canvas shows exactly that.
    QList<int> walked;
    QList<int> woven;
    QVERIFY(program.display.click(program.content + QPoint(155 + 50, 243 + 10)));
    QVERIFY2(waitUntil([&] {
                 const QImage screen = program.shot();
                 int m = 0;
                 while (m < 1600 && lit(screen, m)) ++m;
                 bool restBlack = true;
                 for (int cell = m; cell < 1600; ++cell)
                     restBlack = restBlack && !lit(screen, cell);
                 if (restBlack && m > 1) walked << m;
                 // Index 1 is never woven: a lit cell 1 is the walk, a dark one the lattice.
                 if (lit(screen, 1)) return false;
                 for (int i = 1; i < 1600; ++i)
                     if (lit(screen, i)) woven << 41 * (i / 40) + i % 40;
                 return !woven.isEmpty();
             }),
             "the weave never ended in a lattice");
    int stride = 2;
    while (!std::all_of(woven.begin(), woven.end(),
                        [&](int i) { return i % stride == 0 || i % (stride + 1) == 0; }))
        QVERIFY(++stride <= 25);
    const int entries = 1638 / stride + 1 + 1638 / (stride + 1) + 1;
    const int cellsOfWeave = cellOfEntry(entries - 1) + 1;
    QVERIFY2(std::any_of(walked.begin(), walked.end(), [&](int m) { return m < cellsOfWeave; }),
             qPrintable(QString("no screenshot showed a partly woven canvas (stride %1, walks %2)")
                            .arg(stride)
                            .arg(walked.size())));

    QVERIFY(program.quit());
    QVERIFY(program.endsWithStatus(0));
}

void tst_E2EXServer::terminationSignalEndsLikeQuit_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("fileDialogOpen");
    QTest::newRow("SIGTERM on a 24-bit display") << int(SIGTERM) << 24 << false;
    // A 16-bit display works, file dialog included, and the signal ends its loop too.
    QTest::newRow("SIGTERM with Load's dialog on a 16-bit display") << int(SIGTERM) << 16 << true;
}

void tst_E2EXServer::terminationSignalEndsLikeQuit()
{
    QFETCH(int, signal);
    QFETCH(int, depth);
    QFETCH(bool, fileDialogOpen);
    RunningProgram program;
    QVERIFY2(program.start({800, 600, depth}), "Xvfb or the program did not start");
    QVERIFY2(program.findEditor(), "no editor with its canvas");
    if (fileDialogOpen) {
        QVERIFY(program.display.click(program.content + QPoint(166 + 40, 303 + 10)));
        const QByteArray dialog = program.display.awaitWindow("Load Data");
        QVERIFY2(!dialog.isEmpty(), "no open dialog");
        // Where the colour depth is too low, the program dies as the dialog paints.
        const QPoint at = program.display.windowPosition(dialog);
        QVERIFY2(waitUntil([&] {
                     const QImage screen = program.shot().copy(QRect(at, QSize(300, 200)));
                     QSet<QRgb> colours;
                     for (int y = 0; y < screen.height(); y += 4)
                         for (int x = 0; x < screen.width(); x += 4) colours << screen.pixel(x, y);
                     return colours.size() >= 3;
                 }),
                 "the dialog did not paint");
        QCOMPARE(program.process.state(), QProcess::Running);
    }
    ::kill(pid_t(program.process.processId()), signal);
    QVERIFY2(program.endsWithStatus(0), qPrintable(QString("exit status %1, %2")
                                                       .arg(program.process.exitCode())
                                                       .arg(program.process.exitStatus())));
}

// The handlers come first in the program, before the display is opened: a signal from the
// moment the program catches it ends it as Quit does, not with the signal's own status.
void tst_E2EXServer::signalWhileStartingEndsLikeQuit()
{
    RunningProgram program;
    QVERIFY2(program.start(), "Xvfb or the program did not start");
    const QString status = QString("/proc/%1/status").arg(program.process.processId());
    const auto caught = [&] {
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        return false;
    };
    QVERIFY2(waitUntil(caught, std::chrono::milliseconds(5000)), "SIGTERM was never caught");
    ::kill(pid_t(program.process.processId()), SIGTERM);
    QVERIFY2(program.endsWithStatus(0), qPrintable(QString("exit status %1, %2")
                                                       .arg(program.process.exitCode())
                                                       .arg(program.process.exitStatus())));
}

void tst_E2EXServer::queuedWeavesDoNotHoldTheEnd_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("Quit") << false;
    QTest::newRow("SIGTERM") << true;
}

// Forty quick clicks on Autoweave queue forty weaves of half a second each; those queued behind
// the first run at once, so Quit or a termination signal right after ends the program at once.
void tst_E2EXServer::queuedWeavesDoNotHoldTheEnd()
{
    QFETCH(bool, bySignal);
    RunningProgram program;
    QVERIFY2(program.start(), "Xvfb or the program did not start");
    QVERIFY2(program.findEditor(), "no editor with its canvas");
    const QPoint autoweave = program.content + QPoint(155 + 50, 243 + 10);
    QVERIFY(program.display.run(
        "xdotool", {"mousemove", QString::number(autoweave.x()), QString::number(autoweave.y()),
                    "click", "--repeat", "40", "--delay", "10", "1"}));
    QElapsedTimer clock;
    clock.start();
    if (bySignal)
        ::kill(pid_t(program.process.processId()), SIGTERM);
    else
        QVERIFY(program.display.run("xdotool", {"key", "ctrl+q"}));
    QVERIFY2(program.endsWithStatus(0), qPrintable(QString("exit status %1, %2")
                                                       .arg(program.process.exitCode())
                                                       .arg(program.process.exitStatus())));
    // Forty weaves one after another would take twenty seconds.
    QVERIFY2(clock.elapsed() < 10000,
             qPrintable(QString("ended after %1 ms").arg(clock.elapsed())));
}

void tst_E2EXServer::displayBelowSixteenBitsIsRefused()
{
    RunningProgram program;
    QVERIFY2(program.start({800, 600, 8}), "Xvfb or the program did not start");
    QVERIFY(program.endsWithStatus(1));
    QVERIFY(program.errors().contains(
        "Tessellux needs a display with at least 16-bit colour; this one has 8\n"));
    QVERIFY(
        program.display.run("xdotool", {"search", "--name", "Tessellux"}).value_or("").isEmpty());
}

void tst_E2EXServer::everyThreadMayRunOnEveryProcessorOnceShown()
{
    // The program starts with this process's processors, as from a launcher.
    cpu_set_t given;
    CPU_ZERO(&given);
    QVERIFY(sched_getaffinity(0, sizeof given, &given) == 0);
    RunningProgram program;
    QVERIFY2(program.start(), "Xvfb or the program did not start");
    program.editor = program.display.awaitWindow("Tessellux!");
    QVERIFY2(!program.editor.isEmpty(), "no editor");
    const QString tasks = QString("/proc/%1/task").arg(program.process.processId());
    QStringList narrowed;
    const bool allGiven = waitUntil([&] {
        narrowed.clear();
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            if (sched_getaffinity(pid_t(task.toInt()), sizeof mask, &mask) == 0 &&
                !CPU_EQUAL(&mask, &given))
                narrowed << task;
        }
        return narrowed.isEmpty();
    });
    QVERIFY2(allGiven, qPrintable("threads on fewer processors: " + narrowed.join(' ')));
    QVERIFY(QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 1);
    QVERIFY(program.quit());
    QVERIFY(program.endsWithStatus(0));
}

QTEST_GUILESS_MAIN(tst_E2EXServer)
#include "tst_e2e_xserver.moc"
