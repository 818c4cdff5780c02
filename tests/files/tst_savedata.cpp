// Save Data on its own, as the editor's Save button and Ctrl+S run it: what it writes, and
// what is left when the write fails or is cancelled.

#include "filecommandsfixture.h"
#include "filesizelimit.h"
#include "model/sketchstate.h"

#include <QDir>
#include <QFile>

using namespace tessellux;
using test::cellIs;
using test::component;
using test::contents;
using test::drainEvents;
using test::writeFile;

// Tests that expect a file call the fixture's save(path) and then read the bytes back. Those that
// need a cancelled dialog empty dialogs.answer and call saveData themselves.
class tst_SaveData : public QObject, protected test::FileCommandsFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and cleanup runs even when a
    // failed QCOMPARE has returned early, so finish() is always paired with start().
    void init() { start(); }
    void cleanup() { finish(); }

    void blackDrawingIsTheLineZero4917Times();
    void saveThenLoadGivesBackTheDrawing();
    void saveKeepsOutOfRangeEntriesInMemory();
    void saveOverExistingFileReplacesItWhole();
    void saveThatFailsWhileWritingKeepsTheOldFile();
    void saveThatCannotCreateTheFileReports();
    void cancelledSaveStillEndsAtHome();
    void dataFolderThatCannotBeMadeIsIgnored();
    void dialogsOpenInTheFolderLastUsed();
};

// The size follows from the format: 4917 lines of "0", CR and LF are 4917 × 3 = 14751 bytes.
// "Data" is both the name the dialog proposes and the folder Save makes in the program's folder.
void tst_SaveData::blackDrawingIsTheLineZero4917Times()
{
    const QString path = folder->filePath("drawing");
    save(path);
    QCOMPARE(dialogs.proposed, QString("Data"));
    QByteArray expected;
    for (int n = 0; n < drawingFileLines; ++n) expected += "0\r\n";
    QCOMPARE(contents(path).size(), 14751);
    QCOMPARE(contents(path), expected);
    QVERIFY(QDir(folder->filePath("Data")).exists());
    QVERIFY(dialogs.shownFailures.isEmpty());
}

void tst_SaveData::saveThenLoadGivesBackTheDrawing()
{
    fillPattern();
    const QString path = folder->filePath("drawing");
    save(path);
    // The count and the ending go together: with 4917 line ends and the last of them closing the
    // file, there is no unterminated extra line.
    QCOMPARE(contents(path).count("\r\n"), drawingFileLines);
    QVERIFY(contents(path).endsWith("\r\n"));
    // Overwrites the drawing in memory before loading, so the pattern checked below can only have
    // come from the file.
    for (int n = 0; n < drawingFileLines; ++n) component(n) = 1;
    load(path);
    // Loading puts the sliders on dot 0, which stores their values back: the same ones.
    for (int n = 0; n < drawingFileLines; ++n) QCOMPARE(component(n), (n * 13 + 5) % 256);
    QVERIFY(penIsHome());
}

void tst_SaveData::saveKeepsOutOfRangeEntriesInMemory()
{
    sketch().redPlane[5] = 300;
    sketch().greenPlane[5] = -3;
    const QString path = folder->filePath("drawing");
    save(path);
    const QList<QByteArray> lines = contents(path).split('\n');
    QCOMPARE(lines[15], QByteArray("255\r"));
    QCOMPARE(lines[16], QByteArray("0\r"));
    // Clamping to 0..255 happens only on the way to the file: 300 is written as 255 and -3 as 0,
    // while the planes keep what they held.
    QCOMPARE(sketch().redPlane[5], 300);
    QCOMPARE(sketch().greenPlane[5], -3);
}

void tst_SaveData::saveOverExistingFileReplacesItWhole()
{
    const QString path = folder->filePath("drawing");
    // The old file is longer than the 14751 bytes of the new one, so a save that wrote over its
    // start without replacing the rest would leave a tail of nines.
    writeFile(path, QByteArray(40000, '9'));
    save(path);
    QCOMPARE(contents(path).size(), 14751);
    QCOMPARE(contents(path).count("\r\n"), drawingFileLines);
}

void tst_SaveData::saveThatFailsWhileWritingKeepsTheOldFile()
{
    const QString path = folder->filePath("drawing");
    const QByteArray old = "an older drawing\r\n";
    writeFile(path, old);
    fillPattern();
    {
        // A drawing needs at least 14751 bytes, so a limit of 4096 stops the write partway, after
        // it has begun. The block ends the limit before the checks run.
        const test::FileSizeLimit limit(4096);
        save(path);
    }

    QCOMPARE(contents(path), old);
    QCOMPARE(dialogs.shownFailures.size(), 1);
    // Only the start and the end of the message are compared; the text between them is left open.
    QVERIFY(dialogs.shownFailures[0].startsWith("Save Data: The drawing was not saved to \"" +
                                                path + "\"."));
    QVERIFY(dialogs.shownFailures[0].endsWith("Any file that was there is unchanged."));
    // A partly written file left under another visible name would show up here. The Data folder
    // does not count, because only files are listed.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList({"drawing"}));
    // A failed save still ends as a good one does, with the walk back at dot 0 and a repaint of
    // the canvas pending.
    QCOMPARE(sketch().dotIndex, 0);
    QVERIFY(test::ui(editor).leftmain->isHandlerRepaintPending());
}

void tst_SaveData::saveThatCannotCreateTheFileReports()
{
    const QString path = folder->filePath("no such folder/drawing");
    save(path);
    QCOMPARE(dialogs.shownFailures.size(), 1);
    QVERIFY(!QFile::exists(path));
    QVERIFY(test::ui(editor).leftmain->isHandlerRepaintPending());
}

void tst_SaveData::cancelledSaveStillEndsAtHome()
{
    const test::EditorControls ui(*editor);
    // Moves the pen away from home first, so that the zeros checked after the cancelled save show
    // a real return.
    ui.horscroll->setValue(100);
    ui.verscroll->setValue(50);
    dialogs.answer.reset();
    saveData(*editor);
    // The folder is made before the dialog is answered, so it exists even though the save was
    // cancelled and wrote no file.
    QVERIFY(QDir(folder->filePath("Data")).exists());
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(ui.horscroll->value(), 0);
    QCOMPARE(ui.verscroll->value(), 0);
    QCOMPARE(sketch().dotIndex, 0);
    // Has to be checked before drainEvents, which lets the pending repaint run.
    QVERIFY(ui.leftmain->isHandlerRepaintPending());
    drainEvents();
    QVERIFY(penIsHome());
    QVERIFY(cellIs(*ui.leftmain, 0, 0, penMarkerColor));
    // The cell the pen left must show its own dot again: (100, 50) is column 20 of row 10, index
    // 10 × 41 + 20 = 430.
    QVERIFY(cellIs(*ui.leftmain, 100, 50, dotColor(dotIndexAt(100, 50))));
}

void tst_SaveData::dataFolderThatCannotBeMadeIsIgnored()
{
    // The program's folder is a plain file here, so no folder can be made inside it.
    const QString notAFolder = folder->filePath("program");
    writeFile(notAFolder, "not a folder");
    // Replaces the program's folder for this test only; the drawing itself still goes to the
    // temporary folder, which can be written.
    test::ServicesOverride elsewhere;
    elsewhere.programFolder(notAFolder);
    const QString path = folder->filePath("drawing");
    save(path);
    QCOMPARE(contents(path).size(), 14751);
    QVERIFY(dialogs.shownFailures.isEmpty());
    QCOMPARE(contents(notAFolder), QByteArray("not a folder"));
}

void tst_SaveData::dialogsOpenInTheFolderLastUsed()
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
    QCOMPARE(dialogs.lastSave->folder, QDir::homePath());

    save(folder->filePath("saved/drawing"));
    // The folder is remembered once the dialog has been answered, so the dialog that led to
    // "saved" had itself still opened at home.
    QCOMPARE(dialogs.lastSave->folder, QDir::homePath());
    QVERIFY(QFile::copy(folder->filePath("saved/drawing"), folder->filePath("loaded/drawing")));
    load(folder->filePath("loaded/drawing"));
    QVERIFY(dialogs.lastOpen);
    QCOMPARE(dialogs.lastOpen->title, QString("Load Data"));
    QCOMPARE(dialogs.lastOpen->filter, QString("text (*)"));
    // Save and Load share one remembered folder: Load opens where Save last wrote, and the next
    // Save opens where Load last read.
    QCOMPARE(dialogs.lastOpen->folder, folder->filePath("saved"));
    dialogs.answer.reset();
    saveData(*editor);
    QCOMPARE(dialogs.lastSave->folder, folder->filePath("loaded"));
    // Once that folder is gone, home again.
    QVERIFY(QDir(folder->filePath("loaded")).removeRecursively());
    saveData(*editor);
    QCOMPARE(dialogs.lastSave->folder, QDir::homePath());
}

QTEST_MAIN(tst_SaveData)
#include "tst_savedata.moc"
