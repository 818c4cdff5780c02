#include "files.h"

#include "modality.h"
#include "namelimits.h"
#include "nameonlyicons.h"
#include "services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

namespace tessellux::platform {

namespace {

void showWarning(QWidget* opener, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    runDialog(box, opener);
}

// Qt's own dialog widgets, the same everywhere: a platform's native dialog could not be
// told to refuse a missing folder, and some keep a history of their own on disk.
class SaveFileDialog : public QFileDialog {
public:
    explicit SaveFileDialog(const SaveDialog& dialog)
        : QFileDialog(nullptr, dialog.title, dialog.folder, dialog.filter)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setIconProvider(&nameOnlyIcons());
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets the proposed name's, as on every desktop.
        setDefaultSuffix(QFileInfo(dialog.proposedName).suffix());
        selectFile(dialog.proposedName);
        explainLengthProblems(*this);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo file(chosen.first());
            if (const std::optional<QString> problem = lengthProblem(file.absoluteFilePath())) {
                showWarning(this, windowTitle(), *problem);
                return;
            }
            if (!file.isDir() && !file.absoluteDir().exists()) {
                showWarning(this, windowTitle(),
                            QString("%1\nThe folder does not exist.\nChoose a folder that "
                                    "exists.")
                                .arg(QDir::toNativeSeparators(file.absolutePath())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

// Qt leaves no window active once a dialog accepted with Return has closed: Tab and Alt+Tab
// then reach nothing until the mouse is used. The window that opened it takes its place, with
// the focus where it was.
void giveBackTo(QWidget* opener)
{
    if (!opener) return;
    const QPointer<QWidget> window = opener->window();
    if (!window->isVisible()) return;
    window->raise();
    window->activateWindow();
    // A completion list that was open when Return was pressed hands the activation, as it
    // closes, to the dialog that is gone: Qt then holds no window active while the window
    // system has the opener in front, and asking the window system again changes nothing.
    QTimer::singleShot(100, window, [window] {
        if (window && window->isVisible() && !QApplication::activeWindow())
            QApplication::setActiveWindow(window);
    });
}

std::optional<QString> chosenFile(QFileDialog& dialog, QWidget* opener)
{
    const bool accepted =
        runDialog(dialog, opener) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    giveBackTo(opener);
    if (!accepted) return std::nullopt;
    return dialog.selectedFiles().first();
}

class StandardDialogs : public FileDialogs {
public:
    StandardDialogs()
    {
        // Qt's file dialogs store their history and last folder in the user's configuration
        // folder whenever one closes, with no way to turn that off. The program keeps no
        // settings, so their settings go where no file can be made.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null");
    }

    std::optional<QString> saveLocation(QWidget* parent, const SaveDialog& request) override
    {
        SaveFileDialog dialog(request);
        return chosenFile(dialog, parent);
    }

    std::optional<QString> openLocation(QWidget* parent, const OpenDialog& request) override
    {
        QFileDialog dialog(nullptr, request.title, request.folder, request.filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setIconProvider(&nameOnlyIcons());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return chosenFile(dialog, parent);
    }

    void showFailure(QWidget* parent, const QString& title, const QString& text) override
    {
        showWarning(parent, title, text);
        giveBackTo(parent);
    }
};

QString rememberedFolder;

}  // namespace

FileDialogs& fileDialogs() { return *services().fileDialogs; }

FileDialogs& standardFileDialogs()
{
    static StandardDialogs standard;
    return standard;
}

QString dialogFolder()
{
    // A folder removed since would leave Qt to pick one, perhaps the program's own.
    return !rememberedFolder.isEmpty() && QDir(rememberedFolder).exists() ? rememberedFolder
                                                                          : homeFolder();
}

QString homeFolder()
{
    // Qt's answer without HOME is the root folder; the password database still knows.
    if (!qEnvironmentVariableIsEmpty("HOME")) return QDir::homePath();
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir && *user->pw_dir ? QFile::decodeName(user->pw_dir)
                                                 : QDir::rootPath();
}

void rememberDialogFolder(const QString& chosenFile)
{
    rememberedFolder = chosenFile.isEmpty() ? QString() : QFileInfo(chosenFile).absolutePath();
}

}  // namespace tessellux::platform
