/*
 * Drives Save and Load as the editor runs them and checks the bytes on disk, the colour planes,
 * the messages and the state of the controls afterwards. The first tests feed LineReader and the
 * line conversions directly; the others give the scripted dialogs a path and call saveData or
 * loadData on a fresh editor. init has to set up the folder, then the services that point to it
 * and to the dialogs, then the editor. The planes are reached through sketch(), which tests and
 * commands share, and component(n) numbers them in file order. Size limits, changes of user and
 * replaced services last for a scope, so that one test does not disturb the next.
 */
#include "editor/launch2.h"
#include "editorsupport.h"
#include "fileformat/drawingfile.h"
#include "files/filecommands.h"
#include "model/sketchstate.h"
#include "otheruser.h"
#include "platform/files.h"
#include "servicesoverride.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

using namespace tessellux;
using test::cellIs;
using test::drainEvents;

namespace {

// FIXTURES_DIR is a string literal supplied by the build and is joined to the slash at compile
// time.
QString fixture(const char* name) { return QStringLiteral(FIXTURES_DIR "/") + name; }

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with contents that are not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Cuts an existing file to nothing before writing. QVERIFY returns from this helper alone: the
// test that called it is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Component n of the planes in file order: red, green, blue of entry 0, then of entry 1...
std::int32_t& component(int n)
{
    SketchState& s = sketch();
    // The remainder picks the plane and the quotient the entry: component 16 is 16 % 3 = 1, green,
    // of entry 16 / 3 = 5. A reference is returned, so the tests also write through it.
    Plane& plane = n % 3 == 0 ? s.redPlane : n % 3 == 1 ? s.greenPlane : s.bluePlane;
    return plane[n / 3];
}

// A source that hands out a text in chunks of at most the given size.
LineReader::Source chunksOf(const QByteArray& text, std::size_t chunk)
{
    // The lambda owns a copy of the text and its own offset, and mutable lets the offset move on
    // between calls. When the text is used up, n is 0, which the reader takes as the end of the
    // input.
    return [text, chunk, offset = std::size_t(0)](char* buffer, std::size_t size) mutable {
        const std::size_t n = std::min({size, chunk, std::size_t(text.size()) - offset});
        std::copy_n(text.constData() + offset, n, buffer);
        offset += n;
        return std::ptrdiff_t(n);
    };
}

// The components of the first lines of a text delivered in chunks of the given size.
QList<int> readComponents(const QByteArray& text, std::size_t chunk, int count)
{
    LineReader reader(chunksOf(text, chunk), chunk);
    QList<int> components;
    // count may be larger than the number of lines; nextComponent gives 0 past the end, and tests
    // use that to see that nothing follows.
    for (int i = 0; i < count; ++i) components << reader.nextComponent();
    return components;
}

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
    // The thread's name stands in parentheses and may itself hold blanks and parentheses, so the
    // last ")" is the one that closes it. One blank follows and then the state letter, hence the
    // step of two.
    const qsizetype name = line.lastIndexOf(')');
    // "S" is a sleep that signals can interrupt. A thread that is gone, or a line without ")",
    // counts as not blocked.
    return name >= 0 && line.mid(name + 2, 1) == "S";
}

// The answer is for the target of a link unless followLinks is false. A failed call leaves the
// zeroed struct, whose mode matches no file type.
struct stat statusOf(const QString& path, bool followLinks = true)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    (followLinks ? ::stat : ::lstat)(name.constData(), &status);
    return status;
}

// Everything in a folder, special files and hidden ones too.
QStringList entriesOf(const QString& folder)
{
    // Hidden and System matter here because a temporary file may have a dot name and a pipe is not
    // an ordinary entry. Sorting is by name, ignoring case, and the expected lists are written in
    // that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// The right number of line ends with nothing behind the last one. The second check finds the tail
// of a longer old file that was overwritten but not cut.
bool isFullDrawing(const QByteArray& bytes)
{
    return bytes.count("\r\n") == drawingFileLines && bytes.endsWith("\r\n");
}

// Makes writes past 4096 bytes fail part way, as a full disk would; root is not exempt.
class SmallFileSizeLimit {
public:
    SmallFileSizeLimit()
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
        // save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Starts from the present limits so that the hard limit stays as it is. Lowering that too
        // would keep an ordinary user from raising the soft limit again in the destructor.
        rlimit small = previous_;
        // Far below the smallest drawing, 4917 lines of three bytes or 14751 bytes, so no save can
        // finish under it.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
};

// Linux counts this peak in kilobytes, and it does not fall when memory is given back. Only the
// difference between two calls says something about the work between them.
long maxResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// The commands on their own: the editor's Save and Load buttons and Ctrl+S and Ctrl+O run
// saveData() and loadData(); tst_app checks that the program binds them so.
class tst_Files : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the value destroys the folder of the test before, with the files in it, and
        // makes an empty one.
        folder.emplace();
        services.emplace().programFolder(folder->path()).fileDialogs(dialogs);
        // The remembered folder outlives a single test; without this a dialog would open where an
        // earlier test had saved.
        platform::rememberDialogFolder({});
        // Assigns to the same object that the services were just given, so they see the cleared
        // answer and messages.
        dialogs = {};
        // The inner parentheses mark the assignment as intended; a null editor fails here before a
        // test can use it.
        QVERIFY((editor = test::freshEditor()));
    }
    // Takes the services away after each test. The folder stays until the next init replaces it.
    void cleanup() { services.reset(); }

    void entryLinesAreClampedAndEndInCrLf_data();
    void entryLinesAreClampedAndEndInCrLf();
    void lineEnds_data();
    void lineEnds();
    void longLinesReadAsTheWholeLine_data();
    void longLinesReadAsTheWholeLine();
    void endlessInputStopsAtTheByteLimit();
    void failedReadIsNotTheEnd_data();
    void failedReadIsNotTheEnd();

    void blackDrawingIsTheLineZero4917Times();
    void saveThenLoadGivesBackTheDrawing();
    void saveKeepsOutOfRangeEntriesInMemory();
    void saveOverExistingFileReplacesItWhole();
    void saveThatFailsWhileWritingKeepsTheOldFile();
    void saveThatCannotCreateTheFileReports();
    void cancelledSaveStillEndsAtHome();
    void dataFolderThatCannotBeMadeIsIgnored();
    void dialogsOpenInTheFolderLastUsed();
    void saveRefusesWhatIsNotARegularFile_data();
    void saveRefusesWhatIsNotARegularFile();
    void saveThroughAHardLinkKeepsTheNamesTogether();
    void saveThroughASymbolicLinkReplacesItsTarget();
    void saveKeepsOwnerGroupAndMode();
    void saveAsAnOrdinaryUser_data();
    void saveAsAnOrdinaryUser();
    void inPlaceWriteThatFailsIsReported();
    void inPlaceWriteOverTheSizeLimitKeepsTheOldFile();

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
    void fileTheUserMayNotReadIsReported();
    void endlessDeviceLoadsAsBlack();
    void silentPipeFailsAndKeepsTheDrawing_data();
    void silentPipeFailsAndKeepsTheDrawing();
    void pipeWrittenLateLoads();
    void hugeLineLoadsInBoundedMemory();
    void lineBeyondTheOldLimitLetsTheRestLoad();
    void loadedDrawingShowsAfterRepaint();

private:
    void save(const QString& path)
    {
        // The answer must be set before the command runs, because the command asks the dialog
        // during the call.
        dialogs.answer = path;
        saveData(*editor);
    }
    void load(const QString& path)
    {
        dialogs.answer = path;
        loadData(*editor);
    }
    // Load Data's last step, whatever the load came to.
    void expectClosingSteps()
    {
        // A check that fails in here leaves the helper and not the test, which is then marked as
        // failed but goes on.
        QVERIFY(penIsHome());
        QCOMPARE(test::ui(editor).horscroll->value(), 0);
        QCOMPARE(test::ui(editor).verscroll->value(), 0);
        // The sliders hold 0 to 255 while a loaded entry may lie outside, so the entry is clamped
        // first: an entry of -5 goes with a slider at 0.
        QCOMPARE(test::ui(editor).redslider->value(), clampComponent(sketch().redPlane[0]));
        QCOMPARE(test::ui(editor).greenslider->value(), clampComponent(sketch().greenPlane[0]));
        QCOMPARE(test::ui(editor).blueslider->value(), clampComponent(sketch().bluePlane[0]));
        QVERIFY(test::ui(editor).leftmain->isHandlerRepaintPending());
    }
    void fillPattern()
    {
        // Starts 5, 18, 31 and wraps, component 20 being 265 % 256 = 9. As 13 is odd, any 256
        // neighbours in a row all differ, so a line lost or shifted shows.
        for (int n = 0; n < drawingFileLines; ++n) component(n) = (n * 13 + 5) % 256;
    }

    // Optional, so that init can build a new one for each test instead of once for the whole
    // class.
    std::optional<QTemporaryDir> folder;
    test::ScriptedDialogs dialogs;
    // Declared after folder and dialogs and so destroyed before them, as it was set up with both.
    std::optional<test::ServicesOverride> services;
    launch2* editor = nullptr;
};

void tst_Files::entryLinesAreClampedAndEndInCrLf_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("in range") << 0 << 7 << 255 << QByteArray("0\r\n7\r\n255\r\n");
    // 300 is cut to 255, -3 is raised to 0, and 12 passes as it is.
    QTest::newRow("clamped") << 300 << -3 << 12 << QByteArray("255\r\n0\r\n12\r\n");
}

void tst_Files::entryLinesAreClampedAndEndInCrLf()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QByteArray, lines);
    QCOMPARE(QByteArray::fromStdString(entryLines(red, green, blue)), lines);
}

void tst_Files::lineEnds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("components");
    // The texts have three lines; the two zeros behind them are reads past the end.
    const QList<int> oneTwoThree = {1, 2, 3, 0, 0};
    QTest::newRow("CR LF") << QByteArray("1\r\n2\r\n3\r\n") << oneTwoThree;
    QTest::newRow("LF") << QByteArray("1\n2\n3\n") << oneTwoThree;
    QTest::newRow("CR") << QByteArray("1\r2\r3\r") << oneTwoThree;
    QTest::newRow("no final line end") << QByteArray("1\r\n2\r\n3") << oneTwoThree;
    QTest::newRow("mixed") << QByteArray("1\r2\n3\r\n") << oneTwoThree;
    // A blank or a plus sign in front is accepted, and the fraction of 3.5 is dropped, not
    // rounded.
    QTest::newRow("lines that are not plain digits")
        << QByteArray(" 1\r\n+2\r3.5\n") << oneTwoThree;
    // The ends are CR LF, LF, CR and CR LF: four empty lines that count as 0 each, then the 7,
    // then a 0 from past the end.
    QTest::newRow("empty lines") << QByteArray("\r\n\n\r\r\n7") << QList<int>({0, 0, 0, 0, 7, 0});
    // LF ends the line with 1, and the CR after it ends an empty line, which gives the 0 before
    // the 2. Only CR followed by LF counts as one end.
    QTest::newRow("LF then CR is two ends") << QByteArray("1\n\r2") << QList<int>({1, 0, 2, 0, 0});
    QTest::newRow("empty file") << QByteArray() << QList<int>({0, 0, 0, 0, 0});
}

void tst_Files::lineEnds()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, components);
    // Every chunk size puts a CR at the end of one chunk and its LF at the start of the next.
    for (std::size_t chunk : {1, 2, 3, 4, 64})
        QCOMPARE(readComponents(text, chunk, components.size()), components);
}

void tst_Files::longLinesReadAsTheWholeLine_data()
{
    constexpr int highest = std::numeric_limits<std::int32_t>::max();
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("component");
    QTest::newRow("ten digits") << QByteArray("1234567890") << 1234567890;
    // Larger than 2147483647, the highest 32-bit value, so it stops there instead of wrapping
    // round.
    QTest::newRow("ten digits beyond 32 bits") << QByteArray("9876543210") << highest;
    QTest::newRow("number then a million letters") << "42" + QByteArray(1'000'000, 'x') << 42;
    QTest::newRow("5000 blanks") << QByteArray(5000, ' ') + "42" << 42;
    QTest::newRow("5000 leading zeros") << QByteArray(5000, '0') + "42" << 42;
    QTest::newRow("blanks, sign and zeros")
        << QByteArray(5000, '\t') + "-" + QByteArray(5000, '0') + "17" << -17;
    // The 5 stands at the 5000th decimal place, so the value is 5e-5000 times 1e5003, which is
    // 5000. Neither factor fits a double, so zeros and exponent have to be reckoned together.
    QTest::newRow("5000 zeros after the point, then an exponent")
        << "0." + QByteArray(4999, '0') + "5e5003" << 5000;
    // A one with 5000 zeros is 1e5000, and times 1e-4998 that leaves 100.
    QTest::newRow("exponent after 5000 digits") << "1" + QByteArray(5000, '0') + "e-4998" << 100;
    // The double nearest to 2 followed by 900 nines is 3 itself, so dropping the fraction
    // afterwards still gives 3.
    QTest::newRow("digits beyond the kept ones still round") << "2." + QByteArray(900, '9') << 3;
    QTest::newRow("based number of 5000 digits") << "&b" + QByteArray(5000, '1') << highest;
}

void tst_Files::longLinesReadAsTheWholeLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, component);
    QCOMPARE(componentFromLine(line.toStdString()), component);
    // The line goes in again in pieces, through the reader this time. The 7 behind it shows that
    // the reader found the end of the long line, and the 0 that nothing of it was left over.
    for (std::size_t chunk : {7, 4096, 16 * 1024})
        QCOMPARE(readComponents(line + "\r\n7\r\n", chunk, 3), QList<int>({component, 7, 0}));
}

void tst_Files::endlessInputStopsAtTheByteLimit()
{
    // Each chunk is one line "7xxx...x".
    std::size_t delivered = 0;
    // One digit, size - 2 letters and one line end fill the chunk exactly, so each call delivers
    // one whole line and the source has no end of its own.
    LineReader reader([&](char* buffer, std::size_t size) {
        buffer[0] = '7';
        std::fill_n(buffer + 1, size - 2, 'x');
        buffer[size - 1] = '\n';
        delivered += size;
        return std::ptrdiff_t(size);
    });
    std::size_t lines = 0;
    while (reader.nextComponent() == 7) ++lines;
    // Without this a reader that gave 0 at once would also end the loop.
    QVERIFY(lines > 0);
    // The loop stops at the first 0, and by then exactly the limit has been asked for, not a byte
    // more.
    QCOMPARE(delivered, LineReader::byteLimit);
    QCOMPARE(reader.nextComponent(), 0);
    // Reaching the limit counts as the end of the input and not as an error.
    QVERIFY(!reader.failed());
}

void tst_Files::failedReadIsNotTheEnd_data()
{
    QTest::addColumn<std::ptrdiff_t>("last");
    QTest::addColumn<bool>("failed");
    // A source answers as read() does: 0 at the end, a negative number for a failure.
    QTest::newRow("end") << std::ptrdiff_t(0) << false;
    QTest::newRow("failure") << std::ptrdiff_t(-1) << true;
}

void tst_Files::failedReadIsNotTheEnd()
{
    QFETCH(std::ptrdiff_t, last);
    QFETCH(bool, failed);
    int calls = 0;
    LineReader reader([&](char* buffer, std::size_t) {
        // The first call delivers two whole lines; each later one returns the row's last value.
        if (calls++ > 0) return last;
        std::copy_n("1\r\n2\r\n", 6, buffer);
        return std::ptrdiff_t(6);
    });
    // A braced list is evaluated from left to right, so the two reads are certain to come in file
    // order.
    QCOMPARE(QList<int>({reader.nextComponent(), reader.nextComponent()}), QList<int>({1, 2}));
    // Both lines were in the first chunk, so the source has not been asked again and its failure
    // is not known yet.
    QVERIFY(!reader.failed());
    QCOMPARE(reader.nextComponent(), 0);
    QCOMPARE(reader.failed(), failed);
    QCOMPARE(reader.nextComponent(), 0);
    // One call for the text and one for its end or failure. The last read gives 0 without asking
    // the source again, which matters for a pipe or a terminal, where a read after the end may
    // wait.
    QCOMPARE(calls, 2);
}

void tst_Files::blackDrawingIsTheLineZero4917Times()
{
    const QString path = folder->filePath("drawing");
    save(path);
    QCOMPARE(dialogs.proposed, QString("Data"));
    QByteArray expected;
    for (int n = 0; n < drawingFileLines; ++n) expected += "0\r\n";
    // 4917 lines of "0", CR and LF are 3 bytes each, together 14751.
    QCOMPARE(contents(path).size(), 14751);
    QCOMPARE(contents(path), expected);
    QVERIFY(QDir(folder->filePath("Data")).exists());
    QVERIFY(dialogs.shownFailures.isEmpty());
}

void tst_Files::saveThenLoadGivesBackTheDrawing()
{
    fillPattern();
    const QString path = folder->filePath("drawing");
    save(path);
    QCOMPARE(contents(path).count("\r\n"), drawingFileLines);
    QVERIFY(contents(path).endsWith("\r\n"));
    // Wipes the pattern between the two commands; otherwise a load that did nothing would pass.
    for (int n = 0; n < drawingFileLines; ++n) component(n) = 1;
    load(path);
    // Loading puts the sliders on dot 0, which stores their values back: the same ones.
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    QVERIFY(penIsHome());
}

void tst_Files::saveKeepsOutOfRangeEntriesInMemory()
{
    sketch().redPlane[5] = 300;
    sketch().greenPlane[5] = -3;
    const QString path = folder->filePath("drawing");
    save(path);
    const QList<QByteArray> lines = contents(path).split('\n');
    QCOMPARE(lines[15], QByteArray("255\r"));
    QCOMPARE(lines[16], QByteArray("0\r"));
    // Clamping happens on the way to the file; the planes keep 300 and -3.
    QCOMPARE(sketch().redPlane[5], 300);
    QCOMPARE(sketch().greenPlane[5], -3);
}

void tst_Files::saveOverExistingFileReplacesItWhole()
{
    const QString path = folder->filePath("drawing");
    // More than the 14751 bytes of the new drawing, so an old file that was overwritten but not
    // shortened would keep a tail and fail the size check.
    writeFile(path, QByteArray(40000, '9'));
    save(path);
    QCOMPARE(contents(path).size(), 14751);
    QCOMPARE(contents(path).count("\r\n"), drawingFileLines);
}

void tst_Files::saveThatFailsWhileWritingKeepsTheOldFile()
{
    const QString path = folder->filePath("drawing");
    const QByteArray old = "an older drawing\r\n";
    writeFile(path, old);
    // A file size limit makes the write fail part way, as a full disk would; root is not
    // exempt from it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is changed in this copy, so the old one can be set again without root.
    rlimit small = previous;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    fillPattern();
    save(path);
    // Lifted before the first check, since a check that fails returns at once and would leave the
    // tests after it under the limit.
    setrlimit(RLIMIT_FSIZE, &previous);

    QCOMPARE(contents(path), old);
    QCOMPARE(dialogs.shownFailures.size(), 1);
    QVERIFY(dialogs.shownFailures[0].startsWith("Save Data: The drawing was not saved to \"" +
                                                path + "\"."));
    QVERIFY(dialogs.shownFailures[0].endsWith("Any file that was there is unchanged."));
    // "Data" is a folder and so not listed. A temporary file left beside the drawing under an
    // ordinary name would appear here.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList({"drawing"}));
    QCOMPARE(sketch().dotIndex, 0);
    QVERIFY(test::ui(editor).leftmain->isHandlerRepaintPending());
}

void tst_Files::saveThatCannotCreateTheFileReports()
{
    // The parent folder does not exist, and the save has to report that and not make the folder.
    const QString path = folder->filePath("no such folder/drawing");
    save(path);
    QCOMPARE(dialogs.shownFailures.size(), 1);
    QVERIFY(!QFile::exists(path));
    QVERIFY(test::ui(editor).leftmain->isHandlerRepaintPending());
}

void tst_Files::cancelledSaveStillEndsAtHome()
{
    const test::EditorControls ui(*editor);
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    // An empty answer stands for a dialog that was cancelled.
    dialogs.answer.reset();
    saveData(*editor);
    // The folder is made before the dialog is asked, so cancelling does not prevent it.
    QVERIFY(QDir(folder->filePath("Data")).exists());
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QCOMPARE(sketch().dotIndex, 0);
    // Has to be checked before the events are drained, because handling them carries out the
    // repaint that is pending.
    QVERIFY(ui.leftmain->isHandlerRepaintPending());
    drainEvents();
    QVERIFY(penIsHome());
    // After the repaint the marker is at the first cell, and the cell where the pen stood shows
    // its own dot colour again.
    QVERIFY(cellIs(*ui.leftmain, 0, 0, penMarkerColor));
    QVERIFY(cellIs(*ui.leftmain, 100, 50, dotColor(dotIndexAt(100, 50))));
}

void tst_Files::dataFolderThatCannotBeMadeIsIgnored()
{
    // The program's folder is a plain file here, so no folder can be made inside it.
    const QString notAFolder = folder->filePath("program");
    writeFile(notAFolder, "not a folder");
    // Put on top of the services from init until the end of this test. It replaces only the
    // program's folder, so the scripted dialogs still answer.
    test::ServicesOverride elsewhere;
    elsewhere.programFolder(notAFolder);
    const QString path = folder->filePath("drawing");
    save(path);
    QCOMPARE(contents(path).size(), 14751);
    QVERIFY(dialogs.shownFailures.isEmpty());
    // Neither the failed attempt to make "Data" nor the save itself may touch the plain file.
    QCOMPARE(contents(notAFolder), QByteArray("not a folder"));
}

void tst_Files::dialogsOpenInTheFolderLastUsed()
{
    const test::EditorControls ui(*editor);
    QDir(folder->path()).mkdir("saved");
    QDir(folder->path()).mkdir("loaded");
    dialogs.answer.reset();
    saveData(*editor);
    // Save made "Data" in the program's folder just before; the dialog is not sent there.
    QVERIFY(dialogs.lastSave);
    QCOMPARE(dialogs.lastSave->title, QString("Save Data"));
    QCOMPARE(dialogs.lastSave->filter, QString("text (*)"));
    QCOMPARE(dialogs.lastSave->proposedName, QString("Data"));
    // init cleared the remembered folder, so the first dialog falls back to the home folder.
    QCOMPARE(dialogs.lastSave->folder, QDir::homePath());

    save(folder->filePath("saved/drawing"));
    // Still home: the folder is passed when the dialog opens, and the file chosen in it counts for
    // the next dialog.
    QCOMPARE(dialogs.lastSave->folder, QDir::homePath());
    // The load needs a file that is really there, in a folder other than the one saved to, so that
    // the two can be told apart.
    QVERIFY(QFile::copy(folder->filePath("saved/drawing"), folder->filePath("loaded/drawing")));
    load(folder->filePath("loaded/drawing"));
    QVERIFY(dialogs.lastOpen);
    QCOMPARE(dialogs.lastOpen->title, QString("Load Data"));
    QCOMPARE(dialogs.lastOpen->filter, QString("text (*)"));
    // Save and Load share one remembered folder: the load opens where the last save went, and the
    // next save where that load read.
    QCOMPARE(dialogs.lastOpen->folder, folder->filePath("saved"));
    dialogs.answer.reset();
    saveData(*editor);
    QCOMPARE(dialogs.lastSave->folder, folder->filePath("loaded"));
    // Once that folder is gone, home again.
    QVERIFY(QDir(folder->filePath("loaded")).removeRecursively());
    // The answer is still empty from the cancelled save above. Neither of the two saves chooses a
    // file, so neither changes the remembered folder.
    saveData(*editor);
    QCOMPARE(dialogs.lastSave->folder, QDir::homePath());
}

void tst_Files::saveRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("device node") << "device";
    QTest::newRow("symbolic link to a named pipe") << "link";
}

void tst_Files::saveRefusesWhatIsNotARegularFile()
{
    const test::EditorControls ui(*editor);
    QFETCH(QString, kind);
    const QString node = folder->filePath("node");
    const QByteArray nodeName = QFile::encodeName(node);
    if (kind == "device") {
        // A copy of /dev/null: writing into it would lose nothing, replacing it would.
        if (::mknod(nodeName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP(qPrintable("Making a device node needs root: " + QString(std::strerror(errno))));
    } else {
        // A pipe without a reader: opening it for writing would block, so the kind of file has to
        // be found out before that.
        QCOMPARE(::mkfifo(nodeName.constData(), 0600), 0);
    }
    QString chosen = node;
    if (kind == "link") {
        chosen = folder->filePath("link");
        QVERIFY(QFile::link(node, chosen));
    }
    // Save makes its folder "Data" first, whatever the dialog answers.
    QDir(folder->path()).mkdir("Data");
    // Taken when everything the test makes is in place, "Data" included; the later comparison then
    // shows what the save added or removed.
    const QStringList before = entriesOf(folder->path());
    const struct stat nodeBefore = statusOf(node);
    // Off its home position on purpose, so that the 0 expected below proves that the refused save
    // still ran its last steps.
    ui.horscroll->setValue(100);
    save(chosen);

    QCOMPARE(dialogs.shownFailures,
             QStringList(
                 {QString("Save Data: The drawing was not saved to \"%1\".\n\nIt is not a regular "
                          "file.\n\nAny file that was there is unchanged.")
                      .arg(chosen)}));
    QCOMPARE(entriesOf(folder->path()), before);
    // Inode and mode together show that the node is the same one and still a pipe or device.
    QCOMPARE(statusOf(node).st_ino, nodeBefore.st_ino);
    QCOMPARE(statusOf(node).st_mode, nodeBefore.st_mode);
    // The link must not have been replaced by a file either, which following it would hide.
    if (kind == "link") QVERIFY(S_ISLNK(statusOf(chosen, false).st_mode));
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(sketch().dotIndex, 0);
    QVERIFY(ui.leftmain->isHandlerRepaintPending());
}

void tst_Files::saveThroughAHardLinkKeepsTheNamesTogether()
{
    const QString path = folder->filePath("drawing");
    const QString other = folder->filePath("same drawing");
    writeFile(path, QByteArray(40000, '9'));
    // A hard link is a second name for one inode. Nothing marks either name as the first, so the
    // save has to keep both on the same file.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    fillPattern();
    save(path);
    QVERIFY(dialogs.shownFailures.isEmpty());
    QVERIFY(isFullDrawing(contents(other)));
    QCOMPARE(contents(path), contents(other));
    QCOMPARE(statusOf(path).st_ino, statusOf(other).st_ino);
    // Two names as before: the save neither cut one off nor left a third. The cast gives QCOMPARE
    // the same type on both sides.
    QCOMPARE(statusOf(path).st_nlink, nlink_t(2));
}

void tst_Files::saveThroughASymbolicLinkReplacesItsTarget()
{
    const QString target = folder->filePath("drawing");
    const QString link = folder->filePath("link");
    writeFile(target, "old");
    QVERIFY(QFile::link(target, link));
    save(link);
    QVERIFY(dialogs.shownFailures.isEmpty());
    // Looks at the link itself, as a save that renamed a new file over the chosen path would have
    // turned it into a regular file.
    QVERIFY(S_ISLNK(statusOf(link, false).st_mode));
    QCOMPARE(QFile::symLinkTarget(link), target);
    QVERIFY(isFullDrawing(contents(target)));
    QCOMPARE(entriesOf(folder->path()), QStringList({"Data", "drawing", "link"}));
}

void tst_Files::saveKeepsOwnerGroupAndMode()
{
    const QString path = folder->filePath("drawing");
    const QByteArray name = QFile::encodeName(path);
    writeFile(path, "old");
    // Not a mode that a new file gets by default, so it must have been taken over from the old
    // one. It includes the set-group-ID bit.
    QCOMPARE(::chmod(name.constData(), 02640), 0);
    const bool root = geteuid() == 0;
    if (root) QCOMPARE(::chown(name.constData(), test::nobody().user, test::nobody().group), 0);
    // Taken last, after chown, which can change mode bits of its own accord.
    const struct stat before = statusOf(path);
    save(path);
    QVERIFY(dialogs.shownFailures.isEmpty());
    QVERIFY(isFullDrawing(contents(path)));
    const struct stat after = statusOf(path);
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    // At the very end, because skipping leaves the function and the mode is worth checking for an
    // ordinary user as well.
    if (!root) QSKIP("Giving a file to another user needs root; only the mode was checked");
}

void tst_Files::saveAsAnOrdinaryUser_data()
{
    QTest::addColumn<bool>("folderTakesNewFiles");
    QTest::addColumn<bool>("ownedByRoot");
    // The only place to write is the old file itself.
    QTest::newRow("folder closed to new files, own file") << false << false;
    // A new file could not be given the old one's owner.
    QTest::newRow("open folder, root's file writable by all") << true << true;
}

void tst_Files::saveAsAnOrdinaryUser()
{
    QFETCH(bool, folderTakesNewFiles);
    QFETCH(bool, ownedByRoot);
    const bool root = geteuid() == 0;
    // Giving a file to another user takes root, so this row cannot be set up without it.
    if (ownedByRoot && !root) QSKIP("A file of another user can be made only by root");
    const QString place = folder->filePath("place");
    const QString path = place + "/drawing";
    QVERIFY(QDir(folder->path()).mkdir("place"));
    writeFile(path, QByteArray(40000, '9'));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chmod(name.constData(), ownedByRoot ? 0666 : 0644), 0);
    // Run by root, the file is handed to the user who will save; run by an ordinary user, it
    // already belongs to the one saving.
    if (root && !ownedByRoot)
        QCOMPARE(::chown(name.constData(), test::nobody().user, test::nobody().group), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder->path()).constData(), 0755), 0);
    // A closed folder forbids making and renaming files in it but not writing into one that is
    // there already.
    QCOMPARE(::chmod(QFile::encodeName(place).constData(), folderTakesNewFiles ? 0777 : 0555), 0);
    // Runs on each return from here on, so that the temporary folder can be removed even after a
    // failed check.
    const auto reopen = qScopeGuard([&] { ::chmod(QFile::encodeName(place).constData(), 0755); });
    const struct stat before = statusOf(path);
    fillPattern();
    {
        // Confined to the block with the save.
        test::ActingAsNobody nobody;
        if (!nobody.bound()) QSKIP("Root could not act as an ordinary user");
        save(path);
    }
    QCOMPARE(dialogs.shownFailures, QStringList());
    QVERIFY(isFullDrawing(contents(path)));
    const struct stat after = statusOf(path);
    // The old inode shows that the save fell back to writing into the file. Owner and mode then
    // stay without being copied.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(entriesOf(place), QStringList({"drawing"}));
}

// Where the folder takes no new files, the old file is written over, never emptied first.
void tst_Files::inPlaceWriteOverTheSizeLimitKeepsTheOldFile()
{
    const QString place = folder->filePath("place");
    const QString path = place + "/drawing";
    QVERIFY(QDir(folder->path()).mkdir("place"));
    // Written before the limit applies and ten times its size, so a file that had been emptied or
    // cut could not be mistaken for the old one.
    const QByteArray old(40000, '9');
    writeFile(path, old);
    const bool root = geteuid() == 0;
    if (root)
        QCOMPARE(
            ::chown(QFile::encodeName(path).constData(), test::nobody().user, test::nobody().group),
            0);
    QCOMPARE(::chmod(QFile::encodeName(folder->path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(place).constData(), 0555), 0);
    const auto reopen = qScopeGuard([&] { ::chmod(QFile::encodeName(place).constData(), 0755); });
    fillPattern();
    {
        test::ActingAsNobody nobody;
        if (!nobody.bound()) QSKIP("Root could not act as an ordinary user");
        // Destroyed before nobody, being declared later. An ordinary user may raise the soft limit
        // again up to the hard one, which was left alone.
        SmallFileSizeLimit limit;
        save(path);
    }
    // The limit is known before a byte is written, so the old file is refused, not cut.
    QCOMPARE(dialogs.shownFailures.size(), 1);
    // The system's own words for EFBIG, which show that the limit stopped the save and not the
    // closed folder.
    QVERIFY(dialogs.shownFailures[0].contains("File too large"));
    QVERIFY(dialogs.shownFailures[0].endsWith("Any file that was there is unchanged."));
    QCOMPARE(contents(path), old);
}

void tst_Files::inPlaceWriteThatFailsIsReported()
{
    const QString path = folder->filePath("drawing");
    const QString other = folder->filePath("same drawing");
    writeFile(path, "old");
    // With two names the file cannot be replaced without parting them, so the save goes into the
    // old file, where a failure half way would do harm.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    fillPattern();
    {
        SmallFileSizeLimit limit;
        save(path);
    }
    QCOMPARE(dialogs.shownFailures.size(), 1);
    QVERIFY(dialogs.shownFailures[0].startsWith("Save Data: The drawing was not saved to \"" +
                                                path + "\"."));
    QVERIFY(dialogs.shownFailures[0].endsWith("Any file that was there is unchanged."));
    // The three old bytes are far below the limit, yet the drawing does not fit; they must be
    // there as they were.
    QCOMPARE(contents(path), QByteArray("old"));
    QCOMPARE(statusOf(path).st_ino, statusOf(other).st_ino);
    QCOMPARE(sketch().dotIndex, 0);
    QVERIFY(test::ui(editor).leftmain->isHandlerRepaintPending());
}

void tst_Files::loadFixture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("linesFromFile");
    // Tells which rule the fixture's lines follow: n % 250 + 1 when true, n * 7 % 256 as in
    // drawingText when false.
    QTest::addColumn<bool>("counted");
    QTest::newRow("CR LF") << "crlf-line-ends" << drawingFileLines << false;
    QTest::newRow("LF only") << "lf-only-line-ends" << drawingFileLines << false;
    QTest::newRow("CR only") << "cr-only-line-ends" << drawingFileLines << false;
    QTest::newRow("no final line end") << "no-final-line-end" << drawingFileLines << false;
    QTest::newRow("empty") << "empty" << 0 << false;
    QTest::newRow("100 lines") << "100-lines" << 100 << true;
    // One line short: the component left at 0 is number 4916, blue of entry 1638, the last of the
    // drawing.
    QTest::newRow("4916 lines") << "4916-lines" << 4916 << true;
    // Longer than a drawing; the 83 lines past the 4917th are not read into it.
    QTest::newRow("5000 lines") << "5000-lines" << drawingFileLines << true;
}

void tst_Files::loadFixture()
{
    QFETCH(QString, name);
    QFETCH(int, linesFromFile);
    QFETCH(bool, counted);
    // Neither 0 nor left to chance, so a 0 found afterwards must have been put there by the load.
    for (int n = 0; n < drawingFileLines; ++n) component(n) = 77;
    load(fixture(name.toUtf8().constData()));
    for (int n = 0; n < drawingFileLines; ++n) {
        // Counted lines run from 1 to 250 and start again at n = 250. They are never 0, so a 0 can
        // only stand for a line the file does not have.
        const int fromFile = counted ? n % 250 + 1 : n * 7 % 256;
        QCOMPARE(component(n), n < linesFromFile ? fromFile : 0);
    }
}

void tst_Files::lenientLinesLoadAndWriteBack()
{
    load(fixture("lenient-lines"));
    // -3 and 300 stay in memory as they were read and are clamped when saved, so the written list
    // has 0 and 255 in their places.
    const QList<int> loads = {42, 42, 42, 45, 12, -3, 300, 0, 0, 255, 0};
    const QList<QByteArray> written = {"42",  "42", "42", "45",  "12", "0",
                                       "255", "0",  "0",  "255", "0"};
    // Dot 0's red went through the slider at the end of the load; it is 42 either way.
    for (int n = 0; n < loads.size(); ++n) QCOMPARE(component(n), loads[n]);
    const QString path = folder->filePath("written");
    save(path);
    const QList<QByteArray> lines = contents(path).split('\n');
    for (int n = 0; n < written.size(); ++n) QCOMPARE(lines[n], written[n] + "\r");
}

void tst_Files::firstDotOutOfRangeLoadsIntoSliders()
{
    const test::EditorControls ui(*editor);
    load(fixture("first-dot-300-20-minus-5"));
    // The file's 300, 20 and -5 arrive at the sliders as 255, 20 and 0.
    QCOMPARE(ui.redslider->value(), 255);
    QCOMPARE(ui.greenslider->value(), 20);
    QCOMPARE(ui.blueslider->value(), 0);
    // A slider whose value changed stored it back; blue stayed at 0 and kept -5.
    QCOMPARE(sketch().redPlane[0], 255);
    QCOMPARE(sketch().greenPlane[0], 20);
    QCOMPARE(sketch().bluePlane[0], -5);
}

void tst_Files::numbersBeyond32BitsSaturate()
{
    constexpr int highest = std::numeric_limits<std::int32_t>::max();
    constexpr int lowest = std::numeric_limits<std::int32_t>::min();
    load(fixture("numbers-beyond-32-bits"));
    QCOMPARE(sketch().redPlane[1], highest);
    QCOMPARE(sketch().greenPlane[1], highest);
    QCOMPARE(sketch().bluePlane[1], lowest);
    // Dot 0 went through the sliders: red and blue were stored back as 255.
    QCOMPARE(sketch().redPlane[0], 255);
    // The lowest value clamps to 0, where the green slider already stood. No change was signalled,
    // so nothing was stored back.
    QCOMPARE(sketch().greenPlane[0], lowest);
    QCOMPARE(sketch().bluePlane[0], 255);
    const QString path = folder->filePath("written");
    save(path);
    // The first six lines are entries 0 and 1, the lowest values as 0 and the highest as 255; the
    // seventh begins entry 2.
    QVERIFY(contents(path).startsWith("255\r\n0\r\n255\r\n255\r\n255\r\n0\r\n0\r\n"));
}

void tst_Files::binaryGarbageLoadsTheSameEveryTime()
{
    load(fixture("binary-garbage"));
    std::vector<std::int32_t> first;
    for (int n = 0; n < drawingFileLines; ++n) first.push_back(component(n));
    // Puts other values in between, so the second load must produce each component anew instead of
    // leaving the first result standing.
    fillPattern();
    load(fixture("binary-garbage"));
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), first[std::size_t(n)]);
}

void tst_Files::cancelledLoadKeepsTheDrawing()
{
    const test::EditorControls ui(*editor);
    fillPattern();
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    dialogs.answer.reset();
    loadData(*editor);
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    QVERIFY(penIsHome());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    // Entry 0 of the pattern is 5, 18 and 31, all within the sliders' range, so no clamping is
    // needed for the comparison.
    QCOMPARE(ui.redslider->value(), sketch().redPlane[0]);
    QCOMPARE(ui.greenslider->value(), sketch().greenPlane[0]);
    QCOMPARE(ui.blueslider->value(), sketch().bluePlane[0]);
    QVERIFY(ui.leftmain->isHandlerRepaintPending());
}

void tst_Files::unreadableFileIsReportedAndKeepsTheDrawing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing"
                                  << "No such file or directory";
    // "." becomes the test's own folder once the path is made absolute and cleaned.
    QTest::newRow("a directory") << "."
                                 << "Is a directory";
    // Opens, but its first read fails.
    QTest::newRow("a read error") << "/proc/self/mem"
                                  << "Input/output error";
}

void tst_Files::unreadableFileIsReportedAndKeepsTheDrawing()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // An absolute path such as the one under /proc passes unchanged, the others are taken from the
    // test's folder. Cleaning removes the "/." that would otherwise stand in the expected message.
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

void tst_Files::fileTheUserMayNotReadIsReported()
{
    const QString path = folder->filePath("private");
    writeFile(path, "1\r\n");
    // No permission for anyone, the owner included, so an ordinary user running the test is
    // refused as well.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // Without this the folder might be what refuses, with the very same message.
    QCOMPARE(::chmod(QFile::encodeName(folder->path()).constData(), 0755), 0);
    fillPattern();
    {
        // Root may read anything.
        test::ActingAsNobody nobody;
        if (!nobody.bound()) QSKIP("Root could not act as an ordinary user");
        load(path);
    }
    QCOMPARE(dialogs.shownFailures,
             QStringList("Load Data: The drawing was not loaded from \"" + path +
                         "\": Permission denied. The drawing is unchanged."));
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    expectClosingSteps();
}

void tst_Files::endlessDeviceLoadsAsBlack()
{
    // Fills the drawing with other values so that the zeros below must come from the load.
    fillPattern();
    // An endless run of null bytes without a line end. The reader stops at its byte limit, finds
    // no number in the one line it has, and the lines that are missing count as 0.
    load("/dev/zero");
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), 0);
}

void tst_Files::silentPipeFailsAndKeepsTheDrawing_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("no writer ever") << QByteArray();
    // 6000 bytes are less than half of the shortest drawing, so the text breaks off with most
    // lines still to come.
    QTest::newRow("writer silent part way") << drawingText().left(6000);
}

void tst_Files::silentPipeFailsAndKeepsTheDrawing()
{
    QFETCH(QByteArray, written);
    test::ServicesOverride impatient;
    // Shortens the wait for this test only, and gives the "0.1 seconds" in the message.
    impatient.silenceLimit(std::chrono::milliseconds(100));
    const QString path = folder->filePath("pipe");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(mkfifo(name.constData(), 0600), 0);
    // A writer that puts part of a drawing in the pipe and then says nothing more: it needs
    // a reader to open, which is closed again once the pipe holds the part.
    int writer = -1;
    if (!written.isEmpty()) {
        // Opening a pipe for reading without blocking works with no writer there, while opening it
        // for writing that way fails until there is a reader. So the reader comes first.
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(writer >= 0);
        // The part fits into the pipe's buffer at once. It stays there when the reader closes,
        // because the writer's end is still open.
        QCOMPARE(::write(writer, written.constData(), std::size_t(written.size())),
                 ssize_t(written.size()));
        ::close(reader);
    }
    fillPattern();
    test::ui(editor).horscroll->setValue(100);
    load(path);
    // Kept open until the load has returned: a closed writer would look like the end of the file,
    // and the load would take the missing lines as 0 instead of failing.
    if (writer >= 0) ::close(writer);
    QCOMPARE(dialogs.shownFailures,
             QStringList("Load Data: The drawing was not loaded from \"" + path +
                         "\": Nothing arrived for 0.1 seconds. The drawing is unchanged."));
    // The lines that did arrive must not show either; a load that fails half way changes no
    // component.
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    expectClosingSteps();
}

void tst_Files::pipeWrittenLateLoads()
{
    // If the load gave up before the write, SIGPIPE would end the whole test program; ignored, the
    // write fails and written stays false.
    std::signal(SIGPIPE, SIG_IGN);
    const QString path = folder->filePath("pipe");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(mkfifo(name.constData(), 0600), 0);
    const QByteArray text = drawingText();
    // Taken here, in the thread that will call load, because inside the writer gettid would name
    // the writer itself.
    const pid_t loader = gettid();
    std::atomic<bool> written = false;
    // The writer comes only once the load has opened the pipe and is waiting on it.
    std::thread writer([&] {
        // Bounds both waiting loops, so a load that never opens the pipe makes the test fail
        // instead of hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int pipe = -1;
        while (pipe < 0 && std::chrono::steady_clock::now() < deadline) {
            // Fails as long as nobody has the pipe open for reading, so its first success tells
            // that the load has opened it.
            pipe = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            std::this_thread::yield();
        }
        if (pipe < 0) return;
        while (!isBlocked(loader) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // The text has at most 4917 * 5 = 24585 bytes, less than the 65536 a Linux pipe holds by
        // default, so one write that does not block can take it whole.
        written = ::write(pipe, text.constData(), std::size_t(text.size())) == text.size();
        ::close(pipe);
    });
    load(path);
    // Joined before any check, since a failed one returns and destroying a thread that was not
    // joined ends the program.
    writer.join();
    QVERIFY(written);
    QVERIFY(dialogs.shownFailures.isEmpty());
    // Dot 0 went through the sliders, which store the same values back.
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), n * 7 % 256);
}

void tst_Files::hugeLineLoadsInBoundedMemory()
{
    // "7", then four gigabytes of one line that take no disk: the file is sparse.
    const QString path = folder->filePath("one-huge-line");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("7");
        // Extends the file with null bytes that take no blocks on disk; what follows is written
        // after them, so all of it belongs to the first line.
        QVERIFY(file.resize(4LL * 1024 * 1024 * 1024));
        QVERIFY(file.seek(file.size()));
        file.write("\r\n9\r\n");
    }
    // Taken right before the load, as the peak already covers whatever earlier tests used.
    const long before = maxResidentKilobytes();
    load(path);
    // At most 32 MiB more for a line of 4 GiB: the line cannot have been held in memory whole.
    QVERIFY(maxResidentKilobytes() - before < 32 * 1024);
    QCOMPARE(sketch().redPlane[0], 7);
    // The 9 on the second line lies beyond the reader's byte limit, so green gets the 0 of a
    // missing line.
    QCOMPARE(sketch().greenPlane[0], 0);
}

void tst_Files::lineBeyondTheOldLimitLetsTheRestLoad()
{
    const QString path = folder->filePath("long-first-line");
    // 17 MiB stay below that limit, so here the lines after the long one do load, each into its
    // own component.
    writeFile(path, "7" + QByteArray(17 * 1024 * 1024, 'x') + "\r\n9\r\n8\r\n6\r\n");
    load(path);
    QCOMPARE(sketch().redPlane[0], 7);
    QCOMPARE(sketch().greenPlane[0], 9);
    QCOMPARE(sketch().bluePlane[0], 8);
    QCOMPARE(sketch().redPlane[1], 6);
}

void tst_Files::leadingRunsOfAnyLengthAreSkipped()
{
    load(fixture("long-leading-runs"));
    // Entry 0 and entry 1 take the first six lines in the order red, green, blue.
    QCOMPARE(QList<int>({sketch().redPlane[0], sketch().greenPlane[0], sketch().bluePlane[0]}),
             QList<int>({42, 17, 3}));
    QCOMPARE(sketch().redPlane[1], -8);
    QCOMPARE(sketch().greenPlane[1], 5000);
    QCOMPARE(sketch().bluePlane[1], 0);
}

void tst_Files::loadedDrawingShowsAfterRepaint()
{
    load(fixture("crlf-line-ends"));
    // The load only asks for a repaint; the cells have their new colours once the waiting events
    // are handled.
    drainEvents();
    QCOMPARE(test::wrongCells(*test::ui(editor).leftmain, test::repaintedCell), QStringList());
    QCOMPARE(dotColor(1), packRgb(21, 28, 35));
}

// Supplies main(); the generated code for Q_OBJECT is included after it because the class exists
// only in this source file.
QTEST_MAIN(tst_Files)
#include "tst_files.moc"
