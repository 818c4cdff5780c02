// Save Data and Export Picture put their bytes in a file one way: nothing but a regular file is
// replaced, every error on the way is seen and told, and the old file stays whole wherever it
// can. Shown on real failing file systems: a full tmpfs, a file-size limit, and faultfs, which
// fails fsync, close and writes.

#include "editor/launch2.h"
#include "fileformat/drawingfile.h"
#include "filesizelimit.h"
#include "model/sketchstate.h"
#include "mounts.h"
#include "otheruser.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/picturedialogs.h"
#include "programsupport.h"
#include "servicesoverride.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <csignal>
#include <cstring>

using namespace tessellux;

namespace {

// A file that is missing or can't be opened gives the same empty result as an empty file, so a
// test that must tell these apart also compares the folder's entries.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing first. The flush pushes out QFile's buffer while its
// result can still be returned; otherwise an error such as a full disk would first turn up in the
// destructor and be lost.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The status starts zeroed and the call's result is ignored, so a path that can't be examined
// gives all zeros, with a link count and mode of 0, not an error.
struct stat statusOf(const QString& path, bool followLinks = true)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    (followLinks ? ::stat : ::lstat)(name.constData(), &status);
    return status;
}

bool hardLink(const QString& from, const QString& to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// QDir::System is needed for pipes, device nodes and links that lead nowhere, which QDir leaves
// out otherwise. Comparing this list before and after a command shows any temporary file left
// behind.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// Both conditions are needed where a longer old file was overwritten: if its tail of sevens stayed
// behind the new text, the count of line ends would still be right but the last bytes would not be
// a line end.
bool isFullDrawing(const QByteArray& bytes)
{
    return bytes.count("\r\n") == drawingFileLines && bytes.endsWith("\r\n");
}

// Answers the question for a picture size with a square and no dialog, whatever sizes are offered.
// A test changes side before running the export; init puts it back.
class ScriptedPictureSize : public platform::PictureDialogs {
public:
    int side = 400;
    std::optional<platform::PictureSize> pictureSize(QWidget*, const QString&, const QString&,
                                                     const std::vector<platform::PictureSize>&,
                                                     platform::PictureSize) override
    {
        return platform::PictureSize{side, side};
    }
};

}  // namespace

// Qt Test runs init and cleanup around each data row, so each row gets its own folder, services
// and editor. A test prepares the old file, runs one command through write, then checks the
// failures shown, the file's bytes and the folder's entries.
class tst_FileWriter : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The folder comes first because the services below take its path. Emplacing also deletes
        // the folder of the previous row with all that was in it.
        folder.emplace();
        services.emplace().programFolder(folder->path()).fileDialogs(dialogs).pictureDialogs(sizes);
        platform::rememberDialogFolder({});
        // The scripted answers are cleared in place, after being handed to the services. They must
        // stay the same objects, as write and the tests go on changing these members and expect
        // the commands to notice.
        dialogs = {};
        sizes = {};
        // The inner parentheses mark the assignment as intended. A null editor fails the row here,
        // and Qt Test then doesn't run the test function, which would use the pointer unchecked.
        QVERIFY((editor = test::freshProgramEditor()));
        // A drawing of large numbers, 17,000 bytes or so.
        SketchState& s = sketch();
        // Each value has three digits: red runs from 200 to 249, green from 100 to 199, blue from
        // 150 to 239. Dot 0 gets 200, 100 and 150, which
        // inPlaceWriteCutShortKeepsTheRestOfTheOldFile looks for at the start of the file.
        for (int i = 0; i <= lastDot; ++i) {
            s.redPlane[i] = 200 + i % 50;
            s.greenPlane[i] = 100 + i % 100;
            s.bluePlane[i] = 150 + i % 90;
        }
    }
    void cleanup() { services.reset(); }

    void fullDiskRefusesAndKeepsTheOldFile_data();
    void fullDiskRefusesAndKeepsTheOldFile();
    void inPlaceWriteNeedingNoNewSpaceSucceedsOnAFullDisk();
    void fileSizeLimitIsAnErrorNotTheEnd_data();
    void fileSizeLimitIsAnErrorNotTheEnd();
    void failedSyncOrCloseKeepsTheOldFile_data();
    void failedSyncOrCloseKeepsTheOldFile();
    void inPlaceWriteCutShortKeepsTheRestOfTheOldFile();
    void exportRefusesWhatIsNotARegularFile_data();
    void exportRefusesWhatIsNotARegularFile();
    void exportKeepsHardLinksOwnerAndMode();

private:
    // Runs the command, writing to path; true for Export Picture, false for Save Data.
    void write(bool picture, const QString& path)
    {
        // The answer must be set before the command starts, since the command asks for the path
        // while it runs. The trigger and the click both return after the command has finished, so
        // callers can check the results at once.
        dialogs.answer = path;
        if (picture)
            editor->menuBar()->item("FileExportPicture")->trigger();
        else
            test::ui(editor).Save->click();
    }
    static QString failureStart(bool picture, const QString& path)
    {
        return picture
                   ? QString("Export Picture: The picture was not exported to \"%1\".").arg(path)
                   : QString("Save Data: The drawing was not saved to \"%1\".").arg(path);
    }

    std::optional<QTemporaryDir> folder;
    test::ScriptedDialogs dialogs;
    ScriptedPictureSize sizes;
    // Declared after the folder, the dialogs and the sizes, so it is destroyed before them, even
    // if cleanup did not run.
    std::optional<test::ServicesOverride> services;
    launch2* editor = nullptr;
};

// The hard-linked rows rule out replacing the file, because a new file renamed over one name would
// leave the other name with the old contents.
void tst_FileWriter::fullDiskRefusesAndKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("Save replacing the file") << false << false;
    QTest::newRow("Save in place, through a hard link") << false << true;
    QTest::newRow("Export replacing the file") << true << false;
    QTest::newRow("Export in place, through a hard link") << true << true;
}

// The old file is shorter than the new one: every byte beyond it needs space the disk lacks.
void tst_FileWriter::fullDiskRefusesAndKeepsTheOldFile()
{
    QFETCH(bool, picture);
    QFETCH(bool, hardLinked);
    test::SmallTmpfs disk(256);
    if (!disk.mounted()) QSKIP(qPrintable("A tmpfs could not be mounted: " + disk.failure()));
    const QString path = disk.filePath("old");
    // With pages of 4096 bytes these 3000 bytes take one page, leaving room for 1096 more without
    // new space. A drawing of about 17,000 bytes needs further pages, so it can't fit once the
    // disk is full.
    const QByteArray old(3000, '7');
    // A picture larger than the page the old file has.
    sizes.side = 1600;
    QVERIFY(writeFile(path, old));
    if (hardLinked) QVERIFY(hardLink(path, disk.filePath("other name")));
    // The disk is filled only after the old file and its second name exist, as both may need
    // space. The entries are listed after this, so whatever the filling leaves there is in both
    // lists.
    QVERIFY(disk.fill());
    const QStringList before = entriesOf(disk.path());

    write(picture, path);

    QCOMPARE(dialogs.shownFailures.size(), 1);
    const QString message = dialogs.shownFailures[0];
    QVERIFY2(message.startsWith(failureStart(picture, path)), qPrintable(message));
    QVERIFY2(message.contains("No space left on device"), qPrintable(message));
    QVERIFY2(message.endsWith("Any file that was there is unchanged."), qPrintable(message));
    QCOMPARE(contents(path), old);
    QCOMPARE(entriesOf(disk.path()), before);
    // A count of 2 shows that the path still names the shared file; a replacement would have a
    // count of 1.
    if (hardLinked) QCOMPARE(statusOf(path).st_nlink, nlink_t(2));
}

void tst_FileWriter::inPlaceWriteNeedingNoNewSpaceSucceedsOnAFullDisk()
{
    test::SmallTmpfs disk(256);
    if (!disk.mounted()) QSKIP(qPrintable("A tmpfs could not be mounted: " + disk.failure()));
    const QString path = disk.filePath("old");
    // At 40,000 bytes the old file already holds more pages than the drawing of about 17,000
    // needs, so writing over it asks the full disk for nothing. The surplus must then be cut off,
    // which isFullDrawing checks.
    QVERIFY(writeFile(path, QByteArray(40000, '7')));
    QVERIFY(hardLink(path, disk.filePath("other name")));
    QVERIFY(disk.fill());
    write(false, path);
    QCOMPARE(dialogs.shownFailures, QStringList());
    QVERIFY(isFullDrawing(contents(path)));
    QCOMPARE(contents(disk.filePath("other name")), contents(path));
}

// A hard-linked row must also have an old file, since the link is made to it.
void tst_FileWriter::fileSizeLimitIsAnErrorNotTheEnd_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("Save, a new file") << false << false << false;
    QTest::newRow("Save over a file") << false << true << false;
    QTest::newRow("Save in place") << false << true << true;
    QTest::newRow("Export, a new file") << true << false << false;
    QTest::newRow("Export over a file") << true << true << false;
}

void tst_FileWriter::fileSizeLimitIsAnErrorNotTheEnd()
{
    QFETCH(bool, picture);
    QFETCH(bool, oldFile);
    QFETCH(bool, hardLinked);
    const QString path = folder->filePath("target");
    const QByteArray old(6000, '7');
    // The old file is written before the limit is set, so the limit meets only what the command
    // writes.
    if (oldFile) QVERIFY(writeFile(path, old));
    if (hardLinked) QVERIFY(hardLink(path, folder->filePath("other name")));
    // Save makes its folder "Data" first, whatever happens next.
    QDir(folder->path()).mkdir("Data");
    const QStringList before = entriesOf(folder->path());
    {
        // With SIGXFSZ at its default, which would end the program: the writer must be the
        // one to ignore it.
        const test::FileSizeLimit limit(1024, test::FileSizeLimit::Signal::atDefault);
        // Only the command runs in this block, so the limit's scope is over before the checks and
        // any output of Qt Test.
        write(picture, path);
    }
    // Leaves the signal at its default for the rows and tests that follow, whatever the command
    // did with it.
    std::signal(SIGXFSZ, SIG_DFL);
    QCOMPARE(dialogs.shownFailures.size(), 1);
    const QString message = dialogs.shownFailures[0];
    QVERIFY2(message.startsWith(failureStart(picture, path)), qPrintable(message));
    QVERIFY2(message.contains("File too large"), qPrintable(message));
    QVERIFY2(message.endsWith("Any file that was there is unchanged."), qPrintable(message));
    QCOMPARE(contents(path), oldFile ? old : QByteArray());
    // For a new file this is the check that counts: an empty file left at the path would pass the
    // comparison above, but it would show up here as an extra entry.
    QCOMPARE(entriesOf(folder->path()), before);
}

// The reasons are the system's English texts for EIO and ENOSPC, so the rows expect the message to
// carry the error of the call that failed, not a general one.
void tst_FileWriter::failedSyncOrCloseKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Save, fsync fails") << false << QByteArray("fsync") << "Input/output error";
    QTest::newRow("Save, fsync finds no space")
        << false << QByteArray("nospace") << "No space left on device";
    QTest::newRow("Save, close fails") << false << QByteArray("close") << "Input/output error";
    QTest::newRow("Export, fsync fails") << true << QByteArray("fsync") << "Input/output error";
    QTest::newRow("Export, close fails") << true << QByteArray("close") << "Input/output error";
}

void tst_FileWriter::failedSyncOrCloseKeepsTheOldFile()
{
    QFETCH(bool, picture);
    QFETCH(QByteArray, fault);
    QFETCH(QString, reason);
    test::FaultyMount disk;
    if (!disk.mounted()) QSKIP("The FUSE file system could not be mounted");
    const QString path = disk.filePath("old");
    const QByteArray old(17746, '7');
    QVERIFY(writeFile(path, old));
    // The fault is switched on after the old file is complete and off again before anything is
    // read back, so it touches the command alone.
    disk.fail(fault);
    write(picture, path);
    disk.fail("none");
    QCOMPARE(dialogs.shownFailures.size(), 1);
    const QString message = dialogs.shownFailures[0];
    QVERIFY2(message.startsWith(failureStart(picture, path)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.endsWith("Any file that was there is unchanged."), qPrintable(message));
    QCOMPARE(contents(path), old);
    // The old name alone may remain: a temporary file must be removed even when the failure comes
    // as late as its close.
    QCOMPARE(entriesOf(disk.path()), QStringList({"old"}));
}

// Where the old file must be written in place, a write that fails part way leaves the rest of
// it as it was, and says the file may hold only part of the drawing.
void tst_FileWriter::inPlaceWriteCutShortKeepsTheRestOfTheOldFile()
{
    test::FaultyMount disk;
    if (!disk.mounted()) QSKIP("The FUSE file system could not be mounted");
    const QString path = disk.filePath("old");
    const QByteArray old(40000, '9');
    QVERIFY(writeFile(path, old));
    QVERIFY(hardLink(path, disk.filePath("other name")));
    disk.fail("write");
    write(false, path);
    disk.fail("none");
    QCOMPARE(dialogs.shownFailures.size(), 1);
    const QString message = dialogs.shownFailures[0];
    QVERIFY2(message.contains("Input/output error"), qPrintable(message));
    QVERIFY2(message.endsWith("The file there may now hold only part of it."), qPrintable(message));
    const QByteArray now = contents(path);
    // An unchanged size shows that the file was not cut to nothing before writing, which would
    // have lost the old bytes that the failed write never reached.
    QCOMPARE(now.size(), old.size());
    // Only the first 4096 bytes may have changed; the 35,904 after them must still be nines.
    QCOMPARE(now.mid(4096), old.mid(4096));
    // Shows that the write really began, so the message's warning is true: these are the red,
    // green and blue of dot 0 as init set them.
    QVERIFY(now.startsWith("200\r\n100\r\n150\r\n"));
}

void tst_FileWriter::exportRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "pipe"
                                << "It is not a regular file.";
    QTest::newRow("device node") << "device"
                                 << "It is not a regular file.";
    QTest::newRow("symbolic link to a device node") << "link to device"
                                                    << "It is not a regular file.";
    QTest::newRow("loop of symbolic links") << "loop"
                                            << "Too many levels of symbolic links";
}

void tst_FileWriter::exportRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString node = folder->filePath("node");
    const QByteArray nodeName = QFile::encodeName(node);
    QString chosen = folder->filePath("Pattern.png");
    if (kind == "loop") {
        // Each link names the other, so following either one never reaches a file. The first is
        // made while its target doesn't exist yet, which a symbolic link allows.
        QVERIFY(QFile::link(folder->filePath("other.png"), chosen));
        QVERIFY(QFile::link(chosen, folder->filePath("other.png")));
    } else if (kind == "pipe") {
        // Opening a pipe for writing normally waits until someone reads from it, and nobody does
        // here, so a command that opened it that way would hang instead of refusing.
        QCOMPARE(::mkfifo(nodeName.constData(), 0600), 0);
        chosen = node;
    } else {
        // A copy of /dev/null: writing into it would lose nothing, replacing it would.
        if (::mknod(nodeName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP(qPrintable("Making a device node needs root: " + QString(std::strerror(errno))));
        if (kind == "link to device")
            QVERIFY(QFile::link(node, chosen));
        else
            chosen = node;
    }
    const QStringList before = entriesOf(folder->path());
    const struct stat nodeBefore = statusOf(node);
    write(true, chosen);
    QCOMPARE(dialogs.shownFailures.size(), 1);
    const QString message = dialogs.shownFailures[0];
    QVERIFY2(message.startsWith(failureStart(true, chosen)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.endsWith("Any file that was there is unchanged."), qPrintable(message));
    QCOMPARE(entriesOf(folder->path()), before);
    // The loop makes nothing at node, so both statuses would be zeros and prove nothing. For the
    // others, the same inode and mode, which includes the file type, show that the node was not
    // replaced.
    if (kind != "loop") {
        QCOMPARE(statusOf(node).st_ino, nodeBefore.st_ino);
        QCOMPARE(statusOf(node).st_mode, nodeBefore.st_mode);
    }
}

// Covers both ways of writing: the file with two names must be written in place to keep them
// together, while the one with a single name may be replaced, if the new file takes over its
// owner, group and mode.
void tst_FileWriter::exportKeepsHardLinksOwnerAndMode()
{
    const QString path = folder->filePath("Pattern.png");
    const QString other = folder->filePath("same picture.png");
    QVERIFY(writeFile(path, "old"));
    QVERIFY(hardLink(path, other));
    const QString alone = folder->filePath("alone.png");
    QVERIFY(writeFile(alone, "old"));
    const QByteArray aloneName = QFile::encodeName(alone);
    // A mode that a newly made file would not normally get, so a replacement that forgot to copy
    // it would be noticed.
    QCOMPARE(::chmod(aloneName.constData(), 0640), 0);
    const bool root = geteuid() == 0;
    // Only root can give a file away. For other users the owner check below still runs, but with
    // the user's own file.
    if (root)
        QCOMPARE(::chown(aloneName.constData(), test::nobody().user, test::nobody().group), 0);
    const struct stat aloneBefore = statusOf(alone);

    write(true, path);
    write(true, alone);

    QCOMPARE(dialogs.shownFailures, QStringList());
    QVERIFY(contents(path).startsWith("\x89PNG"));
    QCOMPARE(contents(other), contents(path));
    // Equal contents alone could come from two separate copies; the same inode shows that both
    // names still lead to one file.
    QCOMPARE(statusOf(path).st_ino, statusOf(other).st_ino);
    QVERIFY(contents(alone).startsWith("\x89PNG"));
    const struct stat aloneAfter = statusOf(alone);
    QCOMPARE(aloneAfter.st_mode, aloneBefore.st_mode);
    QCOMPARE(aloneAfter.st_uid, aloneBefore.st_uid);
    QCOMPARE(aloneAfter.st_gid, aloneBefore.st_gid);
}

// Makes the application object that the editor's widgets need before the tests run. The moc output
// is included below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_FileWriter)
#include "tst_filewriter.moc"
