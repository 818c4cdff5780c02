// A load from a source that keeps the program waiting (a pipe that trickles) shows, after a
// second, a small window with Cancel; the program answers meanwhile, Cancel leaves the drawing
// as it was, and a termination signal ends the load and then the program.

#include "editor/launch2.h"
#include "fileformat/drawingfile.h"
#include "model/sketchstate.h"
#include "mounts.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "programsupport.h"
#include "servicesoverride.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <thread>

using namespace tessellux;

namespace {

// Writes into a named pipe from a thread of its own: first the head, then one byte of the tail
// every interval, until the tail is written or the reader has gone.
class TricklingWriter {
public:
    TricklingWriter(const QString& pipe, QByteArray head, QByteArray tail,
                    std::chrono::milliseconds interval)
        : thread_([=, this] {
              const int descriptor = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
              if (descriptor < 0) return;
              bool open = ::write(descriptor, head.constData(), size_t(head.size())) >= 0;
              for (qsizetype i = 0; open && i < tail.size() && !stop_; ++i) {
                  const auto due = std::chrono::steady_clock::now() + interval;
                  while (!stop_ && std::chrono::steady_clock::now() < due)
                      std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  if (stop_) break;
                  open = ::write(descriptor, tail.constData() + i, 1) == 1;
              }
              ::close(descriptor);
          })
    {
    }
    ~TricklingWriter()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

QByteArray drawingText(int value)
{
    QByteArray text;
    for (int n = 0; n < drawingFileLines; ++n) text += QByteArray::number(value) + "\r\n";
    return text;
}

QProgressDialog* shownProgress()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<QProgressDialog*>(widget);
            progress && progress->isVisible())
            return progress;
    return nullptr;
}

void clickCancel(const QProgressDialog& progress)
{
    for (auto* button : progress.findChildren<QPushButton*>())
        if (button->text() == "Cancel") button->click();
}

}  // namespace

class tst_SlowLoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::signal(SIGPIPE, SIG_IGN);
        platform::quitOnTerminationSignals();
    }
    void init()
    {
        folder.emplace();
        pipe = folder->filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        services.emplace().programFolder(folder->path()).fileDialogs(dialogs);
        dialogs = {};
        dialogs.answer = pipe;
        QVERIFY((editor = test::freshProgramEditor()));
        test::setDot(0, 7, 8, 9);
    }
    void cleanup() { services.reset(); }

    void cancelLeavesTheDrawing();
    void slowSourceThatEndsLoads();
    void terminationSignalEndsTheLoadAndTheProgram();
    void fileOnAMountThatNeverAnswersCanBeCancelled_data();
    void fileOnAMountThatNeverAnswersCanBeCancelled();
    void fileOnAFuseMountLoads();

private:
    std::optional<QTemporaryDir> folder;
    QString pipe;
    test::ScriptedDialogs dialogs;
    std::optional<test::ServicesOverride> services;
    launch2* editor = nullptr;
};

// One byte every 3 seconds would hold Load for the whole drawing.
void tst_SlowLoad::cancelLeavesTheDrawing()
{
    TricklingWriter writer(pipe, "1\r\n2\r\n", drawingText(3), std::chrono::milliseconds(3000));
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    qint64 longestStall = 0;
    qint64 lastTick = 0;
    QString label;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
        QProgressDialog* progress = shownProgress();
        if (!progress) return;
        if (shownAfter < 0) {
            shownAfter = clock.elapsed();
            label = progress->findChild<QLabel*>()->text();
        }
        // Answering for a while before the user gives up.
        if (clock.elapsed() - shownAfter > 300) clickCancel(*progress);
    });
    clock.start();
    watch.start();
    test::ui(editor).Load->click();
    watch.stop();
    const qint64 took = clock.elapsed();

    // Not before the second's wait, and before the writer's next byte: the bounds say which
    // event came first, with room for a busy machine, and time nothing finer.
    QVERIFY2(shownAfter >= 900 && shownAfter < 2900, qPrintable(QString::number(shownAfter)));
    QCOMPARE(label, QString("Reading \"%1\"…").arg(pipe));
    QVERIFY2(took < 10000, qPrintable(QString("Load took %1 ms").arg(took)));
    // The program never waited for the writer's next byte: its only stall is the second's wait.
    QVERIFY2(longestStall < 2900, qPrintable(QString::number(longestStall)));
    QCOMPARE(dialogs.shownFailures, QStringList());
    QCOMPARE(sketch().redPlane[0], 7);
    QCOMPARE(sketch().greenPlane[0], 8);
    QCOMPARE(sketch().bluePlane[0], 9);
    QVERIFY(!shownProgress());
}

void tst_SlowLoad::slowSourceThatEndsLoads()
{
    const QByteArray text = drawingText(4);
    bool shown = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, [&] { shown = shown || shownProgress(); });
    watch.start();
    {
        TricklingWriter writer(pipe, text.left(text.size() - 4), text.right(4),
                               std::chrono::milliseconds(400));
        test::ui(editor).Load->click();
    }
    QVERIFY(shown);
    QCOMPARE(dialogs.shownFailures, QStringList());
    QCOMPARE(sketch().redPlane[0], 4);
    QCOMPARE(sketch().bluePlane[lastDot], 4);
    QVERIFY(!shownProgress());
}

void tst_SlowLoad::terminationSignalEndsTheLoadAndTheProgram()
{
    TricklingWriter writer(pipe, "1\r\n", drawingText(3), std::chrono::milliseconds(3000));
    QTimer watch;
    watch.setInterval(20);
    bool raised = false;
    connect(&watch, &QTimer::timeout, [&] {
        if (!raised && shownProgress()) {
            raised = true;
            std::raise(SIGTERM);
        }
    });
    watch.start();
    const int status = test::exitStatusAfter([&] { test::ui(editor).Load->click(); });
    QVERIFY(raised);
    QCOMPARE(status, 0);
    QCOMPARE(dialogs.shownFailures, QStringList());
    QCOMPARE(sketch().redPlane[0], 7);
}

void tst_SlowLoad::fileOnAMountThatNeverAnswersCanBeCancelled_data()
{
    QTest::addColumn<bool>("opens");
    // The server answers nothing about the file at all.
    QTest::newRow("its open never returns") << false;
    // It opens, then its first read never returns.
    QTest::newRow("its read never returns") << true;
}

void tst_SlowLoad::fileOnAMountThatNeverAnswersCanBeCancelled()
{
    QFETCH(bool, opens);
    test::FaultyMount disk;
    if (!disk.mounted()) QSKIP("The FUSE file system could not be mounted");
    const QString path = disk.filePath(opens ? "reads-never-answer" : "never-answers");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(drawingText(5));
    }
    dialogs.answer = path;
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* progress = shownProgress();
        if (!progress) return;
        if (shownAfter < 0) shownAfter = clock.elapsed();
        clickCancel(*progress);
    });
    clock.start();
    watch.start();
    test::ui(editor).Load->click();
    watch.stop();
    // The server never answers: any end at all shows the Cancel took.
    QVERIFY2(shownAfter >= 900, qPrintable(QString::number(shownAfter)));
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(disk.timesAsked(), 1);
    QCOMPARE(dialogs.shownFailures, QStringList());
    QCOMPARE(sketch().redPlane[0], 7);
    QVERIFY(!shownProgress());
}

void tst_SlowLoad::fileOnAFuseMountLoads()
{
    test::FaultyMount disk;
    if (!disk.mounted()) QSKIP("The FUSE file system could not be mounted");
    const QString path = disk.filePath("drawing");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(drawingText(6));
    }
    dialogs.answer = path;
    test::ui(editor).Load->click();
    QCOMPARE(dialogs.shownFailures, QStringList());
    QCOMPARE(sketch().redPlane[0], 6);
    QCOMPARE(sketch().bluePlane[lastDot], 6);
}

QTEST_MAIN(tst_SlowLoad)
#include "tst_slowload.moc"
