// Load Data on its own, as the editor's Load button and Ctrl+O run it: the fixture files,
// lenient and hostile lines, sources that never end or stay silent, and what a failed load keeps.

#include "filecommandsfixture.h"
#include "model/sketchstate.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

using namespace tessellux;
using test::component;
using test::contents;
using test::drainEvents;
using test::writeFile;

namespace {

QString fixture(const char* name) { return QStringLiteral(FIXTURES_DIR "/") + name; }

// The text of the crlf-line-ends fixture: line n holds n * 7 % 256.
QByteArray drawingText()
{
    QByteArray text;
    for (int n = 0; n < drawingFileLines; ++n) text += QByteArray::number(n * 7 % 256) + "\r\n";
    return text;
}

// True while the thread sleeps in the kernel, as one waiting for a pipe does.
bool isBlocked(pid_t thread)
{
    QFile stat(QString("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The thread's name stands in parentheses and may itself hold blanks or a ")", so the last ")"
    // marks its end. The state letter follows after one blank, as in "12 (name) S".
    const qsizetype name = line.lastIndexOf(')');
    return name >= 0 && line.mid(name + 2, 1) == "S";
}

// On Linux this is the peak of the process in kilobytes. It never falls, so a difference of two
// calls shows only growth beyond the earlier peak.
long maxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// QObject has to stay the first base class, as moc requires.
class tst_LoadData : public QObject, protected test::FileCommandsFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function and every data row, so no
    // row sees the state of another.
    void init() { start(); }
    void cleanup() { finish(); }

    void loadFixture_data();
    void loadFixture();
    void lenientLinesLoadAndWriteBack();
    void firstDotOutOfRangeLoadsIntoSliders();
    void numbersBeyond32BitsSaturate();
    void binaryGarbageLoadsTheSameEveryTime();
    void leadingRunsOfAnyLengthAreSkipped();
    void cancelledLoadKeepsTheDrawing();
    void unreadableFileIsReportedAndKeepsTheDrawing_data();
    void unreadableFileIsReportedAndKeepsTheDrawing();
    void endlessDeviceLoadsAsBlack();
    void silentPipeFailsAndKeepsTheDrawing_data();
    void silentPipeFailsAndKeepsTheDrawing();
    void pipeWrittenLateLoads();
    void hugeLineLoadsInBoundedMemory();
    void lineBeyondTheOldLimitLetsTheRestLoad();
    void loadedDrawingShowsAfterRepaint();
};

void tst_LoadData::loadFixture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("linesFromFile");
    QTest::addColumn<bool>("counted");
    QTest::newRow("CR LF") << "crlf-line-ends" << drawingFileLines << false;
    QTest::newRow("LF only") << "lf-only-line-ends" << drawingFileLines << false;
    QTest::newRow("CR only") << "cr-only-line-ends" << drawingFileLines << false;
    QTest::newRow("no final line end") << "no-final-line-end" << drawingFileLines << false;
    QTest::newRow("empty") << "empty" << 0 << false;
    QTest::newRow("100 lines") << "100-lines" << 100 << true;
    QTest::newRow("4916 lines") << "4916-lines" << 4916 << true;
    QTest::newRow("5000 lines") << "5000-lines" << drawingFileLines << true;
}

void tst_LoadData::loadFixture()
{
    QFETCH(QString, name);
    QFETCH(int, linesFromFile);
    QFETCH(bool, counted);
    // The value 77 exposes components the load leaves alone: lines the file lacks must become 0,
    // not keep what was there.
    for (int n = 0; n < drawingFileLines; ++n) component(n) = 77;
    load(fixture(name.toUtf8().constData()));
    for (int n = 0; n < drawingFileLines; ++n) {
        const int fromFile = counted ? n % 250 + 1 : n * 7 % 256;
        QCOMPARE(component(n), n < linesFromFile ? fromFile : 0);
    }
}

void tst_LoadData::lenientLinesLoadAndWriteBack()
{
    load(fixture("lenient-lines"));
    // Values outside 0 to 255 stay as they are in memory, here -3 and 300, and are clamped only
    // when written, to 0 and 255.
    const QList<int> loads = {42, 42, 42, 45, 12, -3, 300, 0, 0, 255, 0};
    const QList<QByteArray> written = {"42",  "42", "42", "45",  "12", "0",
                                       "255", "0",  "0",  "255", "0"};
    // Dot 0's red went through the slider at the end of the load; it is 42 either way.
    for (int n = 0; n < loads.size(); ++n) QCOMPARE(component(n), loads[n]);
    const QString path = folder->filePath("written");
    save(path);
    // Splitting at LF leaves the CR on each line, so the comparison below also checks the line
    // ends.
    const QList<QByteArray> lines = contents(path).split('\n');
    for (int n = 0; n < written.size(); ++n) QCOMPARE(lines[n], written[n] + "\r");
}

void tst_LoadData::firstDotOutOfRangeLoadsIntoSliders()
{
    const test::EditorControls ui(*editor);
    load(fixture("first-dot-300-20-minus-5"));
    // The sliders take the first dot's components clamped to their range: 300 becomes 255 and -5
    // becomes 0.
    QCOMPARE(ui.redslider->value(), 255);
    QCOMPARE(ui.greenslider->value(), 20);
    QCOMPARE(ui.blueslider->value(), 0);
    // A slider whose value changed stored it back; blue stayed at 0 and kept -5.
    QCOMPARE(sketch().redPlane[0], 255);
    QCOMPARE(sketch().greenPlane[0], 20);
    QCOMPARE(sketch().bluePlane[0], -5);
}

void tst_LoadData::numbersBeyond32BitsSaturate()
{
    constexpr int highest = std::numeric_limits<std::int32_t>::max();
    constexpr int lowest = std::numeric_limits<std::int32_t>::min();
    load(fixture("numbers-beyond-32-bits"));
    QCOMPARE(sketch().redPlane[1], highest);
    QCOMPARE(sketch().greenPlane[1], highest);
    QCOMPARE(sketch().bluePlane[1], lowest);
    // Dot 0 went through the sliders: red and blue were stored back as 255.
    QCOMPARE(sketch().redPlane[0], 255);
    // The slider for green was already at 0, where the clamped value lands, so nothing was stored
    // back and the saturated number stays.
    QCOMPARE(sketch().greenPlane[0], lowest);
    QCOMPARE(sketch().bluePlane[0], 255);
    const QString path = folder->filePath("written");
    save(path);
    // Three lines make a dot in the order red, green, blue: 255, 0, 255 for dot 0 and 255, 255, 0
    // for dot 1. The seventh line is the red of dot 2.
    QVERIFY(contents(path).startsWith("255\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n"));
}

void tst_LoadData::binaryGarbageLoadsTheSameEveryTime()
{
    load(fixture("binary-garbage"));
    std::vector<std::int32_t> first;
    for (int n = 0; n < drawingFileLines; ++n) first.push_back(component(n));
    // The pattern wipes the first result, so a component that the second load failed to set would
    // not match by being left over.
    fillPattern();
    load(fixture("binary-garbage"));
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), first[std::size_t(n)]);
}

void tst_LoadData::cancelledLoadKeepsTheDrawing()
{
    const test::EditorControls ui(*editor);
    fillPattern();
    // The scroll bars are moved away from 0 so that their return shows: a cancelled load still
    // goes through the closing steps.
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    // An empty answer stands for a dialog closed without choosing a file.
    dialogs.answer.reset();
    loadData(*editor);
    // This is the pattern from fillPattern: component 0 is 5, and component 20 is 265 wrapped to
    // 9.
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    QVERIFY(penIsHome());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QCOMPARE(ui.redslider->value(), sketch().redPlane[0]);
    QCOMPARE(ui.greenslider->value(), sketch().greenPlane[0]);
    QCOMPARE(ui.blueslider->value(), sketch().bluePlane[0]);
    QVERIFY(ui.leftmain->isHandlerRepaintPending());
}

void tst_LoadData::unreadableFileIsReportedAndKeepsTheDrawing_data()
{
    QTest::addColumn<QString>("path");
    // The reasons are the C library's English texts for ENOENT, EISDIR and EIO.
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing"
                                  << "No such file or directory";
    QTest::newRow("a directory") << "."
                                 << "Is a directory";
    // Opens, but its first read fails.
    QTest::newRow("a read error") << "/proc/self/mem"
                                  << "Input/output error";
}

void tst_LoadData::unreadableFileIsReportedAndKeepsTheDrawing()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // An absolute path such as /proc/self/mem passes through unchanged, while "missing" and "."
    // are taken from the test's folder. Cleaning turns "folder/." into "folder", the form the
    // message must show.
    path = QDir::cleanPath(QDir(folder->path()).absoluteFilePath(path));
    fillPattern();
    test::ui(editor).horscroll->setValue(100);
    load(path);
    QCOMPARE(dialogs.shownFailures,
             QStringList("Load Data: The drawing was not loaded from \"" + path + "\": " + reason +
                         ". The drawing is unchanged."));
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    expectClosingSteps();
}

void tst_LoadData::endlessDeviceLoadsAsBlack()
{
    fillPattern();
    // The device gives zero bytes without a line end, so neither an end of line nor an end of file
    // stops the load; the reader's byte limit has to.
    load("/dev/zero");
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), 0);
}

void tst_LoadData::silentPipeFailsAndKeepsTheDrawing_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("no writer ever") << QByteArray();
    // 6000 bytes fit in a Linux pipe at once, so the non-blocking write below can take them all
    // with nobody reading.
    QTest::newRow("writer silent part way") << drawingText().left(6000);
}

void tst_LoadData::silentPipeFailsAndKeepsTheDrawing()
{
    QFETCH(QByteArray, written);
    test::ServicesOverride impatient;
    // The short limit keeps the test quick and is the 0.1 seconds in the expected message.
    impatient.silenceLimit(std::chrono::milliseconds(100));
    const QString path = folder->filePath("pipe");
    const QByteArray name = QFile::encodeName(path);
    // With no writer, a plain blocking open of this pipe would itself wait forever, so the load
    // must not get stuck there either.
    QCOMPARE(mkfifo(name.constData(), 0600), 0);
    // A writer that puts part of a drawing in the pipe and then says nothing more: it needs
    // a reader to open, which is closed again once the pipe holds the part.
    int writer = -1;
    if (!written.isEmpty()) {
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        // A non-blocking open for writing fails with ENXIO while nobody has the pipe open for
        // reading, so the reader has to be opened first.
        writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(writer >= 0);
        QCOMPARE(::write(writer, written.constData(), std::size_t(written.size())),
                 ssize_t(written.size()));
        ::close(reader);
    }
    fillPattern();
    test::ui(editor).horscroll->setValue(100);
    load(path);
    // The writer stays open during the load. Closed earlier, it would give the load an end of file
    // instead of silence.
    if (writer >= 0) ::close(writer);
    QCOMPARE(dialogs.shownFailures,
             QStringList("Load Data: The drawing was not loaded from \"" + path +
                         "\": Nothing arrived for 0.1 seconds. The drawing is unchanged."));
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    expectClosingSteps();
}

void tst_LoadData::pipeWrittenLateLoads()
{
    // If the load gave up early, writing to the closed pipe would kill the process. Ignored, the
    // signal becomes a failed write that the test reports.
    std::signal(SIGPIPE, SIG_IGN);
    const QString path = folder->filePath("pipe");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(mkfifo(name.constData(), 0600), 0);
    const QByteArray text = drawingText();
    // The id is taken here because inside the writer's lambda gettid would name the writer thread.
    const pid_t loader = gettid();
    std::atomic<bool> written = false;
    // The writer comes only once the load has opened the pipe and is waiting on it.
    std::thread writer([&] {
        // The deadline bounds both waits, so a load that never opens the pipe or never sleeps
        // cannot leave the join hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int pipe = -1;
        while (pipe < 0 && std::chrono::steady_clock::now() < deadline) {
            // This fails until the load has the pipe open for reading, which is how the writer
            // learns that it has begun.
            pipe = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            std::this_thread::yield();
        }
        if (pipe < 0) return;
        while (!isBlocked(loader) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // A line takes at most five bytes, so the whole text fits in the pipe. A short write would
        // leave the flag false.
        written = ::write(pipe, text.constData(), std::size_t(text.size())) == text.size();
        ::close(pipe);
    });
    load(path);
    // The join comes before the checks because a failing QVERIFY returns at once, and destroying a
    // thread not yet joined ends the program.
    writer.join();
    QVERIFY(written);
    QVERIFY(dialogs.shownFailures.isEmpty());
    // Dot 0 went through the sliders, which store the same values back.
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), n * 7 % 256);
}

void tst_LoadData::hugeLineLoadsInBoundedMemory()
{
    // "7", then four gigabytes of one line that take no disk: the file is sparse.
    const QString path = folder->filePath("one-huge-line");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("7");
        // The extended part is a hole that reads as zero bytes, so the first line is "7" and then
        // four gigabytes without a line end. Leaving the block closes the file and flushes the
        // tail before the load.
        QVERIFY(file.resize(4LL * 1024 * 1024 * 1024));
        QVERIFY(file.seek(file.size()));
        file.write("\r\n9\r\n");
    }
    const long before = maxResidentKilobytes();
    load(path);
    // The peak may grow by less than 32 megabytes, far below the length of the line.
    QVERIFY(maxResidentKilobytes() - before < 32 * 1024);
    QCOMPARE(sketch().redPlane[0], 7);
    // The 9 after the hole is not reached: the input ends at the byte limit within the first line.
    QCOMPARE(sketch().greenPlane[0], 0);
}

void tst_LoadData::lineBeyondTheOldLimitLetsTheRestLoad()
{
    const QString path = folder->filePath("long-first-line");
    // At 17 megabytes the line stays within the byte limit, so unlike the four gigabyte one it is
    // skipped to its end and the lines after it load.
    writeFile(path, "7" + QByteArray(17 * 1024 * 1024, 'x') + "\r\n9\r\n8\r\n6\r\n");
    load(path);
    QCOMPARE(sketch().redPlane[0], 7);
    QCOMPARE(sketch().greenPlane[0], 9);
    QCOMPARE(sketch().bluePlane[0], 8);
    QCOMPARE(sketch().redPlane[1], 6);
}

void tst_LoadData::leadingRunsOfAnyLengthAreSkipped()
{
    load(fixture("long-leading-runs"));
    QCOMPARE(QList<int>({sketch().redPlane[0], sketch().greenPlane[0], sketch().bluePlane[0]}),
             QList<int>({42, 17, 3}));
    QCOMPARE(sketch().redPlane[1], -8);
    // Only dot 0 passes through the sliders, so 5000 in dot 1 is kept unclamped.
    QCOMPARE(sketch().greenPlane[1], 5000);
    QCOMPARE(sketch().bluePlane[1], 0);
}

void tst_LoadData::loadedDrawingShowsAfterRepaint()
{
    load(fixture("crlf-line-ends"));
    // The repaint is queued by the load and has to run before the cells are compared.
    drainEvents();
    QCOMPARE(test::wrongCells(*test::ui(editor).leftmain, test::repaintedCell), QStringList());
    QCOMPARE(dotColor(1), packRgb(21, 28, 35));
}

QTEST_MAIN(tst_LoadData)
#include "tst_loaddata.moc"
