// Where files go and which places are refused with words: the folder "Data" beside a program
// that is not installed, the home folder the dialogs open in without HOME, and names and paths
// longer than the system takes.

#include "editor/launch2.h"
#include "platform/files.h"
#include "platform/modality.h"
#include "programsupport.h"
#include "servicesoverride.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

using namespace tessellux;

class tst_FilePlaces : public QObject {
    Q_OBJECT

private slots:
    void dataFolderOnlyBesideAProgramNotInstalled_data();
    void dataFolderOnlyBesideAProgramNotInstalled();
    void installedFolders_data();
    void installedFolders();
    void withoutHomeTheDialogsOpenInThePasswordDatabasesHome();
    void tooLongANameIsExplained();
    void tooLongAPathIsExplained();
};

void tst_FilePlaces::dataFolderOnlyBesideAProgramNotInstalled_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("madeThere");
    QTest::newRow("its build folder") << "build/release/src" << true;
    QTest::newRow("a copy in a folder of its own") << "Tessellux" << true;
    // This folder lies below the temporary root and not in the user's home, and still counts as a
    // place for installed programs, where no "Data" is made.
    QTest::newRow("a bin folder of the user's") << ".local/bin" << false;
}

void tst_FilePlaces::dataFolderOnlyBesideAProgramNotInstalled()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, madeThere);
    QTemporaryDir root;
    const QString folder = root.filePath(programFolder);
    QVERIFY(QDir().mkpath(folder));
    // Declared before services, which is handed the dialogs, and so destroyed after it.
    test::ScriptedDialogs dialogs;
    test::ServicesOverride services;
    services.programFolder(folder).fileDialogs(dialogs);
    launch2* editor = test::freshProgramEditor();
    QVERIFY(editor);
    // "Data" is made before the dialog is asked, so the test need not choose a file.
    test::ui(editor).Save->click();
    QCOMPARE(QDir(folder).exists("Data"), madeThere);
}

void tst_FilePlaces::installedFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("installed");
    QTest::newRow("/usr/bin") << "/usr/bin" << true;
    QTest::newRow("/usr/local/bin") << "/usr/local/bin" << true;
    QTest::newRow("/usr/games") << "/usr/games" << true;
    QTest::newRow("/opt/tessellux") << "/opt/tessellux" << true;
    QTest::newRow("~/.local/bin") << QDir::homePath() + "/.local/bin" << true;
    // The slash at the end must make no difference to the answer.
    QTest::newRow("~/bin/") << QDir::homePath() + "/bin/" << true;
    QTest::newRow("a build") << "/home/someone/tessellux/build/release/src" << false;
    // Guards against a search for "usr" anywhere in the path; the row above does the same for a
    // deep build folder.
    QTest::newRow("a folder named like one") << "/home/someone/usr" << false;
}

void tst_FilePlaces::installedFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, installed);
    QCOMPARE(platform::isInstalledFolder(folder), installed);
}

void tst_FilePlaces::withoutHomeTheDialogsOpenInThePasswordDatabasesHome()
{
    const QByteArray home = qgetenv("HOME");
    qunsetenv("HOME");
    const QString folder = platform::dialogFolder();
    // HOME is put back before the first check, since a check that fails returns at once and would
    // leave the tests after it without HOME.
    qputenv("HOME", home);
    const passwd* user = ::getpwuid(::getuid());
    QVERIFY(user);
    QCOMPARE(folder, QFile::decodeName(user->pw_dir));
}

// Typed into the real dialog's name field, 256 bytes turn Qt's Save button off; the dialog
// says why under the field.
void tst_FilePlaces::tooLongANameIsExplained()
{
    QTemporaryDir folder;
    QString shown;
    bool saveButtonOff = false;
    // saveLocation does not return until its dialog closes, so the work is queued beforehand and
    // runs in the dialog's own event loop. The captured locals outlive it because the dialog is
    // closed before this function goes on.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(platform::frontDialog());
        if (!dialog) return;
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(QString(256, 'n'));
        // If the label is missing, shown stays empty and the comparison at the end fails.
        if (auto* problem = dialog->findChild<QLabel*>("lengthProblem"))
            shown = problem->isVisible() ? problem->text() : QString();
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text().contains("Save")) saveButtonOff = !button->isEnabled();
        // The longest name allowed. If the explanation is still visible, the extra words spoil
        // shown and the final comparison fails.
        name->setText(QString(255, 'n'));
        if (auto* problem = dialog->findChild<QLabel*>("lengthProblem"))
            if (problem->isVisible()) shown += " and still shown at 255";
        // Ends the dialog, without which saveLocation would wait on.
        dialog->reject();
    });
    platform::fileDialogs().saveLocation(nullptr, {.title = "Save Data",
                                                   .filter = "text (*)",
                                                   .folder = folder.path(),
                                                   .proposedName = "Data"});
    QVERIFY(saveButtonOff);
    QCOMPARE(shown, QString("The name is 256 bytes long; a name may have at most 255."));
}

// A path past the system's 4095 bytes is not "a folder that does not exist".
void tst_FilePlaces::tooLongAPathIsExplained()
{
    QTemporaryDir folder;
    // Each round adds 201 bytes until at least 4100 are reached: from 20 bytes it takes 21 rounds
    // and ends at 4241. The parts have 200 bytes each, so no single name breaks the limit of 255.
    QString path = folder.path();
    while (path.size() < 4100) path += "/" + QString(200, 'p');
    QString warning;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(platform::frontDialog());
        if (!dialog) return;
        // Queued before accept is called, because the warning box runs an event loop inside that
        // call and this is what closes it. dialog is captured by value: without a box the lambda
        // runs after the outer one has returned.
        QTimer::singleShot(0, [&, dialog] {
            if (auto* box = qobject_cast<QMessageBox*>(platform::frontDialog())) {
                warning = box->text();
                box->accept();
            }
            // Reached with or without a warning box, so the file dialog closes in either case.
            dialog->reject();
        });
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        // Called by name through the meta-object, since accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    platform::fileDialogs().saveLocation(nullptr, {.title = "Save Data",
                                                   .filter = "text (*)",
                                                   .folder = folder.path(),
                                                   .proposedName = "Data"});
    // The limit counts encoded bytes, so the expected number comes from encodeName and not from
    // the length of the string.
    QCOMPARE(warning, QString("The path is %1 bytes long; a path may have at most 4095.")
                          .arg(QFile::encodeName(path).size()));
}

QTEST_MAIN(tst_FilePlaces)
#include "tst_fileplaces.moc"
