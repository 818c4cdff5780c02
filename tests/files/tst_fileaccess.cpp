// Save and Load against what the file system allows: special files, links, owners and modes,
// and an ordinary user where root would be let through.

#include "filecommandsfixture.h"
#include "filesizelimit.h"
#include "model/sketchstate.h"
#include "otheruser.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cstring>

using namespace tessellux;
using test::component;
using test::contents;
using test::writeFile;

namespace {

// Looks at what a link leads to, or at the link itself when followLinks is false. The struct
// starts zeroed, so a name that is missing gives mode 0, which neither S_ISREG nor S_ISLNK
// accepts.
struct stat statusOf(const QString& path, bool followLinks = true)
{
    // The function stat hides the type of the same name, so the type needs the word struct here
    // and wherever a result is kept.
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    (followLinks ? ::stat : ::lstat)(name.constData(), &status);
    return status;
}

// Everything in a folder, special files and hidden ones too.
QStringList entriesOf(const QString& folder)
{
    // System adds pipes, devices and links that lead nowhere, which QDir leaves out otherwise. The
    // order is QDir's default, by name without regard to case, and the lists written out in the
    // tests follow it: "Data" before "drawing".
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

// The count alone would miss leftovers of a longer old file. A drawing has 4917 lines of at most
// five bytes ("255" and the line end), so at most 24585 bytes; over 40000 nines an uncut file
// would end in "9" and fail the second check.
bool isFullDrawing(const QByteArray& bytes)
{
    return bytes.count("\r\n") == drawingFileLines && bytes.endsWith("\r\n");
}

}  // namespace

// QObject has to stay the first base, as moc demands of a class with several.
class tst_FileAccess : public QObject, protected test::FileCommandsFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and around each row of its data, so
    // no row sees what an earlier one left.
    void init() { start(); }
    void cleanup() { finish(); }

    void saveRefusesWhatIsNotARegularFile_data();
    void saveRefusesWhatIsNotARegularFile();
    void saveThroughAHardLinkKeepsTheNamesTogether();
    void saveThroughASymbolicLinkReplacesItsTarget();
    void saveThroughADanglingLinkMakesItsTarget();
    void saveKeepsOwnerGroupAndMode();
    void saveKeepsExtendedAttributes();
    void saveAsAnOrdinaryUser_data();
    void saveAsAnOrdinaryUser();
    void inPlaceWriteThatFailsIsReported();
    void inPlaceWriteOverTheSizeLimitKeepsTheOldFile();
    void fileTheUserMayNotReadIsReported();
};

void tst_FileAccess::saveRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("device node") << "device";
    QTest::newRow("symbolic link to a named pipe") << "link";
}

void tst_FileAccess::saveRefusesWhatIsNotARegularFile()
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
        // Nobody reads this pipe, so a save that opened it for writing in the ordinary blocking
        // way would hang here instead of failing.
        QCOMPARE(::mkfifo(nodeName.constData(), 0600), 0);
    }
    QString chosen = node;
    if (kind == "link") {
        chosen = folder->filePath("link");
        QVERIFY(QFile::link(node, chosen));
    }
    // Save makes its folder "Data" first, whatever the dialog answers.
    QDir(folder->path()).mkdir("Data");
    // Listed once the node, the link and "Data" are all there, so that a difference after the save
    // can come only from the save, for example a temporary file left behind.
    const QStringList before = entriesOf(folder->path());
    const struct stat nodeBefore = statusOf(node);
    // Moves the scroll bar off 0 first; otherwise the check for 0 at the end would pass even if
    // the refused save skipped its closing steps.
    ui.horscroll->setValue(100);
    save(chosen);

    // The message names the path that was chosen, which for the link row is the link and not the
    // pipe behind it.
    QCOMPARE(dialogs.shownFailures,
             QStringList(
                 {QString("Save Data: The drawing was not saved to \"%1\".\n\nIt is not a regular "
                          "file.\n\nAny file that was there is unchanged.")
                      .arg(chosen)}));
    QCOMPARE(entriesOf(folder->path()), before);
    // An equal inode number shows that the node was not swapped for a new file of the same name;
    // statusOf follows the link here, so this holds for the link row as well.
    QCOMPARE(statusOf(node).st_ino, nodeBefore.st_ino);
    QCOMPARE(statusOf(node).st_mode, nodeBefore.st_mode);
    if (kind == "link") QVERIFY(S_ISLNK(statusOf(chosen, false).st_mode));
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(sketch().dotIndex, 0);
    QVERIFY(ui.leftmain->isHandlerRepaintPending());
}

void tst_FileAccess::saveThroughAHardLinkKeepsTheNamesTogether()
{
    const QString path = folder->filePath("drawing");
    const QString other = folder->filePath("same drawing");
    // Longer than any drawing, so that old bytes left behind the new ones would be noticed.
    writeFile(path, QByteArray(40000, '9'));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    fillPattern();
    save(path);
    QVERIFY(dialogs.shownFailures.isEmpty());
    QVERIFY(isFullDrawing(contents(other)));
    QCOMPARE(contents(path), contents(other));
    // Both names must still lead to one inode. Writing a new file and renaming it over path would
    // give path an inode of its own and leave the nines under the other name.
    QCOMPARE(statusOf(path).st_ino, statusOf(other).st_ino);
    QCOMPARE(statusOf(path).st_nlink, nlink_t(2));
}

void tst_FileAccess::saveThroughASymbolicLinkReplacesItsTarget()
{
    const QString target = folder->filePath("drawing");
    const QString link = folder->filePath("link");
    writeFile(target, "old");
    QVERIFY(QFile::link(target, link));
    // The dialog's answer is the link; the bytes have to arrive in the file it points to, while
    // the link itself stays.
    save(link);
    QVERIFY(dialogs.shownFailures.isEmpty());
    QVERIFY(S_ISLNK(statusOf(link, false).st_mode));
    QCOMPARE(QFile::symLinkTarget(link), target);
    QVERIFY(isFullDrawing(contents(target)));
    // Besides "Data" nothing new may appear, so a temporary file made for the save has to be gone
    // again.
    QCOMPARE(entriesOf(folder->path()), QStringList({"Data", "drawing", "link"}));
}

// A link, itself through a relative one, to a file not made yet: the file is made where it
// points, and both links stay links.
void tst_FileAccess::saveThroughADanglingLinkMakesItsTarget()
{
    const QString target = folder->filePath("drawing");
    const QString middle = folder->filePath("middle");
    const QString link = folder->filePath("link");
    // The text "drawing" is stored in the link as it stands and is resolved from the folder that
    // holds the link, not from the working directory. The chain is link, then middle by its full
    // path, then "drawing" beside it.
    QVERIFY(QFile::link("drawing", middle));
    QVERIFY(QFile::link(middle, link));
    save(link);
    QVERIFY(dialogs.shownFailures.isEmpty());
    QVERIFY(S_ISLNK(statusOf(link, false).st_mode));
    QVERIFY(S_ISLNK(statusOf(middle, false).st_mode));
    // Asked without following links, so the target must be a regular file itself and not one more
    // link.
    QVERIFY(S_ISREG(statusOf(target, false).st_mode));
    QVERIFY(isFullDrawing(contents(target)));
    QCOMPARE(entriesOf(folder->path()), QStringList({"Data", "drawing", "link", "middle"}));
}

void tst_FileAccess::saveKeepsOwnerGroupAndMode()
{
    const QString path = folder->filePath("drawing");
    const QByteArray name = QFile::encodeName(path);
    writeFile(path, "old");
    // Read and write for the owner, read for the group, plus the set-group-ID bit, which a save
    // that copied just the nine permission bits would lose.
    QCOMPARE(::chmod(name.constData(), 02640), 0);
    const bool root = geteuid() == 0;
    if (root) QCOMPARE(::chown(name.constData(), test::nobody().user, test::nobody().group), 0);
    // Read after both chmod and chown, because a change of owner may itself alter mode bits; the
    // save is measured against what the file really had.
    const struct stat before = statusOf(path);
    save(path);
    QVERIFY(dialogs.shownFailures.isEmpty());
    QVERIFY(isFullDrawing(contents(path)));
    const struct stat after = statusOf(path);
    // The mask keeps the permission bits and the three special bits above them and drops the file
    // type.
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    // QSKIP leaves the function, so it stands last: without root the checks above have still been
    // made.
    if (!root) QSKIP("Giving a file to another user needs root; only the mode was checked");
}

// An access control list is one: kept, the file stays shared with whom it was.
void tst_FileAccess::saveKeepsExtendedAttributes()
{
    const QString path = folder->filePath("drawing");
    const QByteArray name = QFile::encodeName(path);
    writeFile(path, "old");
    // The length 4 leaves out the closing null byte, so the stored value is the four letters
    // alone.
    if (::setxattr(name.constData(), "user.tessellux", "kept", 4, 0) != 0)
        QSKIP("this file system takes no extended attributes");
    const struct stat before = statusOf(path);
    save(path);
    QVERIFY(dialogs.shownFailures.isEmpty());
    // Full new contents under a new inode mean that the attribute cannot simply have survived with
    // the old file; the save has to carry it over.
    QVERIFY(isFullDrawing(contents(path)));
    // Replaced by a new file, not written over in place.
    QVERIFY(statusOf(path).st_ino != before.st_ino);
    // Zeroed and longer than the value, so the four bytes read back end in a null byte and can be
    // turned into a QByteArray.
    char value[16] = {};
    QCOMPARE(::getxattr(name.constData(), "user.tessellux", value, sizeof value), ssize_t(4));
    QCOMPARE(QByteArray(value), QByteArray("kept"));
}

void tst_FileAccess::saveAsAnOrdinaryUser_data()
{
    QTest::addColumn<bool>("folderTakesNewFiles");
    QTest::addColumn<bool>("ownedByRoot");
    // The only place to write is the old file itself.
    QTest::newRow("folder closed to new files, own file") << false << false;
    // A new file could not be given the old one's owner.
    QTest::newRow("open folder, root's file writable by all") << true << true;
}

void tst_FileAccess::saveAsAnOrdinaryUser()
{
    QFETCH(bool, folderTakesNewFiles);
    QFETCH(bool, ownedByRoot);
    const bool root = geteuid() == 0;
    if (ownedByRoot && !root) QSKIP("A file of another user can be made only by root");
    const QString place = folder->filePath("place");
    const QString path = place + "/drawing";
    QVERIFY(QDir(folder->path()).mkdir("place"));
    writeFile(path, QByteArray(40000, '9'));
    const QByteArray name = QFile::encodeName(path);
    // Mode 0666 lets the ordinary user write into root's file; in the other row the user owns the
    // file, and 0644 is enough.
    QCOMPARE(::chmod(name.constData(), ownedByRoot ? 0666 : 0644), 0);
    if (root && !ownedByRoot)
        QCOMPARE(::chown(name.constData(), test::nobody().user, test::nobody().group), 0);
    // The ordinary user has to pass through the outer folder to reach "place", and temporary
    // folders are usually open to their owner alone.
    QCOMPARE(::chmod(QFile::encodeName(folder->path()).constData(), 0755), 0);
    // With 0555 files inside can be reached but none added or renamed, which rules out a temporary
    // file beside the old one.
    QCOMPARE(::chmod(QFile::encodeName(place).constData(), folderTakesNewFiles ? 0777 : 0555), 0);
    // Gives the owner write access again on each way out, a failed check or a skip included;
    // without it an ordinary user could not empty the temporary folder.
    const auto reopen = qScopeGuard([&] { ::chmod(QFile::encodeName(place).constData(), 0755); });
    const struct stat before = statusOf(path);
    fillPattern();
    {
        // Lives in a block of its own that ends right after the save, before the results are
        // looked at.
        test::ActingAsNobody nobody;
        if (!nobody.bound()) QSKIP("Root could not act as an ordinary user");
        save(path);
    }
    // Compared with an empty list instead of asking isEmpty(), so that a failing run prints the
    // messages that were shown.
    QCOMPARE(dialogs.shownFailures, QStringList());
    QVERIFY(isFullDrawing(contents(path)));
    const struct stat after = statusOf(path);
    // The same inode means that the bytes went into the old file, which is the one way open in
    // both rows.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_mode, before.st_mode);
    // This lists "place" and not the folder above it, so the old file must be the sole entry.
    QCOMPARE(entriesOf(place), QStringList({"drawing"}));
}

// Where the folder takes no new files, the old file is written over, never emptied first.
void tst_FileAccess::inPlaceWriteOverTheSizeLimitKeepsTheOldFile()
{
    const QString place = folder->filePath("place");
    const QString path = place + "/drawing";
    QVERIFY(QDir(folder->path()).mkdir("place"));
    const QByteArray old(40000, '9');
    writeFile(path, old);
    const bool root = geteuid() == 0;
    // Run by root, the file would belong to root and the ordinary user could not write it; the
    // save would then fail for a reason this test is not about.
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
        // Declared after nobody and so destroyed before it. Even a drawing of one-digit lines
        // takes 14751 bytes, so no drawing fits under 4096.
        test::FileSizeLimit limit(4096);
        save(path);
    }
    // The limit is known before a byte is written, so the old file is refused, not cut.
    QCOMPARE(dialogs.shownFailures.size(), 1);
    QVERIFY(dialogs.shownFailures[0].contains("File too large"));
    QVERIFY(dialogs.shownFailures[0].endsWith("Any file that was there is unchanged."));
    // All 40000 bytes must be there: neither emptied, nor shortened, nor overwritten at the start.
    QCOMPARE(contents(path), old);
}

void tst_FileAccess::inPlaceWriteThatFailsIsReported()
{
    const QString path = folder->filePath("drawing");
    const QString other = folder->filePath("same drawing");
    writeFile(path, "old");
    // A second name for the file makes the save write into it, since replacing it would part the
    // two names.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    fillPattern();
    {
        test::FileSizeLimit limit(4096);
        save(path);
    }
    QCOMPARE(dialogs.shownFailures.size(), 1);
    QVERIFY(dialogs.shownFailures[0].startsWith("Save Data: The drawing was not saved to \"" +
                                                path + "\"."));
    QVERIFY(dialogs.shownFailures[0].endsWith("Any file that was there is unchanged."));
    QCOMPARE(contents(path), QByteArray("old"));
    // The names still share one inode after the failure, so the old bytes were not brought back by
    // putting a new file in place.
    QCOMPARE(statusOf(path).st_ino, statusOf(other).st_ino);
    QCOMPARE(sketch().dotIndex, 0);
    QVERIFY(test::ui(editor).leftmain->isHandlerRepaintPending());
}

void tst_FileAccess::fileTheUserMayNotReadIsReported()
{
    const QString path = folder->filePath("private");
    writeFile(path, "1\r\n");
    // Mode 0 shuts out the owner too, so the test also works when it is not run by root.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
    // Opens the folder so that the refusal comes from the file. A closed folder would give the
    // same "Permission denied" and hide what is being tested.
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
    // The pattern set by fillPattern must be untouched: component 0 is 5, component 20 is 265 %
    // 256 = 9. The file's single "1" may not have reached component 0.
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    expectClosingSteps();
}

// The class is defined in a .cpp file, so moc's output for it has to be included at the end of
// that same file.
QTEST_MAIN(tst_FileAccess)
#include "tst_fileaccess.moc"
