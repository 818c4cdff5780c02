#include "app/processorpinning.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include <sched.h>

#include <thread>

using tessellux::ProcessorPinning;

namespace {

cpu_set_t maskOf(pid_t thread = 0) { return ProcessorPinning::currentMask(thread); }

bool sameMask(const cpu_set_t& a, const cpu_set_t& b) { return CPU_EQUAL(&a, &b); }

// The threads of this process whose mask is not the given one.
QStringList threadsWithout(const cpu_set_t& mask)
{
    QStringList others;
    for (const QString& thread :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const cpu_set_t actual = maskOf(pid_t(thread.toInt()));
        if (CPU_COUNT(&actual) > 0 && !sameMask(actual, mask)) others << thread;
    }
    return others;
}

// A thread started as the font thread is: it asks for the processors the main thread left.
cpu_set_t maskOfFontThread(const ProcessorPinning& pinning)
{
    cpu_set_t mask;
    std::thread([&] {
        pinning.takeTheOtherProcessors();
        mask = maskOf();
    }).join();
    return mask;
}

// A thread Qt starts meanwhile (the X event reader, the bus, the pool): it inherits the main
// thread's mask and just waits.
class IdleThread : public QThread {
protected:
    void run() override { exec(); }
};

}  // namespace

class tst_ProcessorPinning : public QObject {
    Q_OBJECT

private slots:
    void mainThreadKeepsItsProcessorUntilTheFirstFrame();
    void nothingIsPinnedOnOneProcessor();
    void threadsAreReleasedWithoutAFrameToo();
    void threadsAreReleasedWhenNoFrameComes();
};

void tst_ProcessorPinning::mainThreadKeepsItsProcessorUntilTheFirstFrame()
{
    const cpu_set_t original = maskOf();
    if (CPU_COUNT(&original) < 2) QSKIP("this process may run on one processor only");

    ProcessorPinning pinning;
    QVERIFY(pinning.isPinned());
    const cpu_set_t main = maskOf();
    QCOMPARE(CPU_COUNT(&main), 1);
    const int processor = sched_getcpu();
    QVERIFY(CPU_ISSET(processor, &main));
    QVERIFY(CPU_ISSET(processor, &original));

    cpu_set_t others = original;
    CPU_CLR(processor, &others);
    QVERIFY(sameMask(maskOfFontThread(pinning), others));

    IdleThread started;
    started.start();
    QVERIFY(!threadsWithout(original).isEmpty());
    // As Qt's pool, made by the first paint, counts the processors it may use.
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
    QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 1);

    pinning.releaseAfterFirstFrame();
    // Still pinned until a window is on screen.
    QCoreApplication::processEvents();
    QVERIFY(sameMask(maskOf(), main));

    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(threadsWithout(original), QStringList());
    QVERIFY(!pinning.isPinned());
    QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), CPU_COUNT(&original));

    started.quit();
    started.wait();
}

void tst_ProcessorPinning::nothingIsPinnedOnOneProcessor()
{
    const cpu_set_t original = maskOf();
    if (CPU_COUNT(&original) > 1) {
        // As a user would run it, under taskset: this test alone, on the processor it is on.
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("taskset",
                    {"-c", QString::number(sched_getcpu()), QCoreApplication::applicationFilePath(),
                     "nothingIsPinnedOnOneProcessor"});
        QVERIFY(child.waitForFinished(60'000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
        return;
    }

    ProcessorPinning pinning;
    QVERIFY(!pinning.isPinned());
    QVERIFY(sameMask(maskOf(), original));
    QVERIFY(sameMask(maskOfFontThread(pinning), original));
    pinning.releaseAfterFirstFrame();
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(threadsWithout(original), QStringList());
}

void tst_ProcessorPinning::threadsAreReleasedWithoutAFrameToo()
{
    const cpu_set_t original = maskOf();
    if (CPU_COUNT(&original) < 2) QSKIP("this process may run on one processor only");
    IdleThread started;
    {
        // As when the program ends before its first window shows.
        ProcessorPinning pinning;
        pinning.releaseAfterFirstFrame();
        started.start();
        QVERIFY(!threadsWithout(original).isEmpty());
    }
    QCOMPARE(threadsWithout(original), QStringList());
    started.quit();
    started.wait();
}

void tst_ProcessorPinning::threadsAreReleasedWhenNoFrameComes()
{
    const cpu_set_t original = maskOf();
    if (CPU_COUNT(&original) < 2) QSKIP("this process may run on one processor only");
    IdleThread started;
    // As when the first window starts minimised: it is shown, but never exposed.
    ProcessorPinning pinning;
    pinning.releaseAfterFirstFrame();
    started.start();
    QVERIFY(!threadsWithout(original).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!pinning.isPinned(),
                             int(2 * ProcessorPinning::longestWaitForFrame.count()));
    QCOMPARE(threadsWithout(original), QStringList());
    started.quit();
    started.wait();
}

QTEST_MAIN(tst_ProcessorPinning)
#include "tst_processorpinning.moc"
