// The standard dialogs: the save dialog opens in the folder with the proposed name and
// refuses a folder that does not exist; the print dialog asks the size of the picture.

#include "platform/files.h"
#include "platform/modality.h"
#include "platform/printing.h"
#include "platformfixture.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tessellux;
using namespace tessellux::platform;

namespace {

QFileDialog* openFileDialog() { return qobject_cast<QFileDialog*>(platform::frontDialog()); }

// The name belongs to a child widget of Qt's own file dialog; a native dialog has no such child
// and the result would be null.
QLineEdit* nameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

// Types a location into the open file dialog's name field and presses Return.
void enterLocation(QFileDialog* dialog, const QString& location)
{
    nameField(dialog)->setText(location);
    QTest::keyClick(nameField(dialog), Qt::Key_Return);
}

}  // namespace

// The dialogs block their caller in an event loop of their own. Each test therefore sets a timer
// first, and the timer's function, run inside that loop, reads the dialog and answers it.
class tst_StandardDialogs : public QObject, protected test::PlatformFixture {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void printDialogAsksThePictureSize_data();
    void printDialogAsksThePictureSize();
    void saveDialogOpensInTheFolderWithTheProposedName();
    void saveDialogRefusesAFolderThatDoesNotExist();
};

void tst_StandardDialogs::printDialogAsksThePictureSize_data()
{
    // An answer is "accept", "reject" or a side in centimetres to type in before accepting.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("fit the page, as proposed") << "accept"
                                               << "fit";
    QTest::newRow("a side of 12.5 cm") << "12.5"
                                       << "12.5 cm";
    QTest::newRow("cancelled") << "reject"
                               << "none";
}

void tst_StandardDialogs::printDialogAsksThePictureSize()
{
    QFETCH(QString, answer);
    QFETCH(QString, chosen);
    QWidget parent;
    parent.show();
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    // An output file makes the printer write a PDF, so the test needs no real printer.
    printer.setOutputFileName(folder.filePath("Pattern.pdf"));
    QString seen;
    QTimer answering;
    // Tries every 10 ms until the print dialog is in front; a tick that comes too early returns
    // and leaves the timer running.
    answering.setInterval(10);
    connect(&answering, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(platform::frontDialog());
        if (!dialog) return;
        // Stopped before the dialog is answered, so that it is answered once.
        answering.stop();
        auto* fit = dialog->findChild<QRadioButton*>("FitThePage");
        auto* sized = dialog->findChild<QRadioButton*>("SideOf");
        auto* side = dialog->findChild<QDoubleSpinBox*>("SideCentimetres");
        // Records the state before anything is changed. A missing control shows up as fit=0 or
        // side=none and fails the comparison instead of crashing here.
        seen = QString("%1 modal=%2 fit=%3 side=%4 %5")
                   .arg(dialog->windowTitle())
                   .arg(dialog->windowModality() == Qt::ApplicationModal)
                   .arg(fit && fit->isChecked())
                   .arg(side ? side->text() : QString("none"))
                   .arg(side && side->isEnabled() ? "enabled" : "disabled");
        if (answer == "reject") return dialog->reject();
        if (answer != "accept" && sized && side) {
            sized->setChecked(true);
            side->setValue(answer.toDouble());
        }
        dialog->accept();
    });
    answering.start();
    const std::optional<platform::PrintSize> size =
        platform::printDialogs().askToPrint(&parent, printer);
    QCOMPARE(seen, QString("Print modal=1 fit=1 side=15.0 cm disabled"));
    // Three outcomes: no size at all is a cancelled dialog, a size without centimetres fits the
    // page, and 12.5 centimetres reads "12.5 cm".
    const QString got = !size               ? QString("none")
                        : size->centimetres ? QString("%1 cm").arg(*size->centimetres)
                                            : QString("fit");
    QCOMPARE(got, chosen);
    // Printing to the file stays chosen: with no printer it is the only way to print.
    QCOMPARE(printer.outputFileName(), folder.filePath("Pattern.pdf"));
}

void tst_StandardDialogs::saveDialogOpensInTheFolderWithTheProposedName()
{
    // A folder of the proposed name beside it must not draw the dialog inside.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("Data"));
    QString title, shownFolder, shownName;
    QStringList filters;
    // No event loop runs before saveLocation() opens the dialog, so this fires inside the dialog's
    // loop. All that is checked later is copied out before the dialog is closed.
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = openFileDialog();
        if (!dialog) return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        shownFolder = dialog->directory().absolutePath();
        shownName = nameField(dialog)->text();
        dialog->reject();
    });
    const std::optional<QString> chosen = fileDialogs().saveLocation(
        nullptr,
        {.title = "Keep", .filter = "text (*)", .folder = folder.path(), .proposedName = "Data"});
    QCOMPARE(chosen, std::nullopt);
    QCOMPARE(title, QString("Keep"));
    QCOMPARE(filters, QStringList({"text (*)"}));
    QCOMPARE(shownFolder, folder.path());
    QCOMPARE(shownName, QString("Data"));
}

void tst_StandardDialogs::saveDialogRefusesAFolderThatDoesNotExist()
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing/drawing");
    QString message;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = openFileDialog();
        if (!dialog) return;
        // The refusal shows a message over the dialog; it is read and dismissed.
        QTimer::singleShot(0, [&] {
            // This timer is set before the location is entered, because the message box blocks
            // that call until it is dismissed.
            if (auto* box = qobject_cast<QMessageBox*>(platform::frontDialog())) {
                message = box->text();
                box->accept();
            }
        });
        enterLocation(dialog, missing);
        // By now the message is gone; the same dialog must be visible and in front again, not
        // closed or replaced.
        stayedOpen = dialog->isVisible() && openFileDialog() == dialog;
        // The folder of this second location exists, so the dialog accepts it and saveLocation()
        // returns it.
        enterLocation(dialog, folder.filePath("drawing"));
    });
    const std::optional<QString> chosen = fileDialogs().saveLocation(
        nullptr,
        {.title = "Keep", .filter = "text (*)", .folder = folder.path(), .proposedName = "Data"});
    QVERIFY(stayedOpen);
    // The message must name the folder that is missing, not merely the file asked for.
    QVERIFY2(message.contains(folder.filePath("missing")), qPrintable(message));
    QCOMPARE(chosen, std::optional(folder.filePath("drawing")));
}

QTEST_MAIN(tst_StandardDialogs)
#include "tst_standarddialogs.moc"
