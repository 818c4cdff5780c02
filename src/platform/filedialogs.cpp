#include "files.h"

#include "namelimits.h"
#include "nameonlyicons.h"
#include "services.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include <pwd.h>
#include <unistd.h>

namespace tessellux::platform {

namespace {

// Qt's own dialog widgets, the same everywhere: a platform's native dialog could not be
// told to refuse a missing folder, and some keep a history of their own on disk.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const SaveDialog& dialog)
        : QFileDialog(parent, dialog.title, dialog.folder, dialog.filter)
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
                QMessageBox::warning(this, windowTitle(), *problem);
                return;
            }
            if (!file.isDir() && !file.absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QString("%1\nThe folder does not exist.\nChoose a folder "
                                             "that exists.")
                                         .arg(QDir::toNativeSeparators(file.absolutePath())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

std::optional<QString> chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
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
        SaveFileDialog dialog(parent, request);
        return chosenFile(dialog);
    }

    std::optional<QString> openLocation(QWidget* parent, const OpenDialog& request) override
    {
        QFileDialog dialog(parent, request.title, request.folder, request.filter);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setIconProvider(&nameOnlyIcons());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return chosenFile(dialog);
    }

    void showFailure(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::warning(parent, title, text);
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
