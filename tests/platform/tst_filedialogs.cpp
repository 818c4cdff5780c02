// The real file dialogs list a folder without reading the files in it: a file whose read never
// answers (a hung mount, /proc/kmsg) neither holds the program nor is asked at all.

#include "mounts.h"
#include "platform/files.h"
#include "platform/modality.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <unistd.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tessellux;

namespace {

// Lets go of whatever the program's thread waits on once a test has waited too long, and keeps
// letting go until the test is back, so that it fails instead of hanging.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> rescue)
        : thread_([this, rescue = std::move(rescue)] {
              std::unique_lock lock(mutex_);
              if (released_.wait_for(lock, std::chrono::seconds(15), [this] { return done_; }))
                  return;
              fired = true;
              // Again and again, for whatever waits next.
              do rescue();
              while (!released_.wait_for(lock, std::chrono::milliseconds(100),
                                         [this] { return done_; }));
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
        thread_.join();
    }
    std::atomic<bool> fired = false;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread thread_;
};

// Runs the dialog on its folder, types the name given into its name field (where the completer
// lists that folder too) and measures, for a second and a half, the longest the program's
// thread went without handling a timer.
qint64 longestStall(bool save, const QString& folder, const QString& typed)
{
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(20);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(platform::frontDialog());
        if (!dialog) return;
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            name->setFocus();
            QTest::keyClicks(name, typed);
        }
        sinceTick.start();
        ticks.start();
        QTimer::singleShot(1500, dialog, &QDialog::reject);
    });
    if (save)
        platform::fileDialogs().saveLocation(
            nullptr,
            {.title = "Save Data", .filter = "text (*)", .folder = folder, .proposedName = "Data"});
    else
        platform::fileDialogs().openLocation(
            nullptr, {.title = "Load Data", .filter = "text (*)", .folder = folder});
    return sinceTick.isValid() ? std::max(longest, sinceTick.elapsed()) : -1;
}

}  // namespace

class tst_FileDialogs : public QObject {
    Q_OBJECT

private slots:
    void folderWithAFileThatNeverAnswersIsListed_data();
    void folderWithAFileThatNeverAnswersIsListed();
    void typingProcIntoTheNameFieldKeepsTheProgramAnswering();
};

void tst_FileDialogs::folderWithAFileThatNeverAnswersIsListed_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("typeFolder");
    QTest::newRow("Save Data's dialog") << true << false;
    QTest::newRow("Load Data's dialog") << false << false;
    QTest::newRow("the folder typed into the name field") << true << true;
}

void tst_FileDialogs::folderWithAFileThatNeverAnswersIsListed()
{
    QFETCH(bool, save);
    QFETCH(bool, typeFolder);
    test::FaultyMount disk;
    if (!disk.mounted()) QSKIP("The FUSE file system could not be mounted");
    for (const char* name : {"never-answers", "picture.png", "drawing", "notes.txt"}) {
        QFile file(disk.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("some bytes");
    }
    QVERIFY(QDir(disk.path()).mkdir("folder"));
    qint64 stall = 0;
    {
        Watchdog watchdog([&] { disk.abort(); });
        stall = longestStall(save, typeFolder ? QDir::rootPath() : disk.path(),
                             typeFolder ? disk.path() + "/" : QString());
        QVERIFY2(!watchdog.fired, "the dialog waited on the file that never answers");
    }
    QVERIFY2(stall >= 0, "no dialog opened");
    // A blocked read holds it for the whole second and a half; a busy machine only slows it.
    QVERIFY2(stall < 1400, qPrintable(QString("the program did not answer for %1 ms").arg(stall)));
    QCOMPARE(disk.timesAsked(), 0);
}

// As root, /proc/kmsg waits in its read until the kernel has something to say.
void tst_FileDialogs::typingProcIntoTheNameFieldKeepsTheProgramAnswering()
{
    if (::geteuid() != 0) QSKIP("Only root may read /proc/kmsg, so only root's read waits");
    qint64 stall = 0;
    {
        Watchdog watchdog([] {
            QFile kernelLog("/dev/kmsg");
            if (kernelLog.open(QIODevice::WriteOnly)) kernelLog.write("tst_filedialogs: rescued\n");
        });
        stall = longestStall(true, QDir::homePath(), "/proc/");
        QVERIFY2(!watchdog.fired, "the dialog waited on a file in /proc");
    }
    QVERIFY2(stall >= 0, "no dialog opened");
    QVERIFY2(stall < 1400, qPrintable(QString("the program did not answer for %1 ms").arg(stall)));
}

QTEST_MAIN(tst_FileDialogs)
#include "tst_filedialogs.moc"
