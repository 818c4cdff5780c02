#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

class QWidget;

namespace tessellux::platform {

// What a save dialog shows: its title, the file types it lists ("text (*)"), the folder it
// opens in and the name it proposes.
struct SaveDialog {
    QString title;
    QString filter;
    QString folder;
    QString proposedName;
};

struct OpenDialog {
    QString title;
    QString filter;
    QString folder;
};

// The standard dialogs behind a small interface, so tests can answer them without a person.
// The commands give every word they show.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen location, or none when the user cancels. Replacing a file is confirmed; a
    // location whose folder does not exist is refused and the dialog stays open.
    virtual std::optional<QString> saveLocation(QWidget* parent, const SaveDialog& dialog) = 0;
    // An existing file chosen by the user, or none when the user cancels.
    virtual std::optional<QString> openLocation(QWidget* parent, const OpenDialog& dialog) = 0;
    // A warning the user closes; the caller gives the words.
    virtual void showFailure(QWidget* parent, const QString& title, const QString& text) = 0;
};

FileDialogs& fileDialogs();

// Tests answer the dialogs here; nullptr restores the real ones. Not owned.
void setFileDialogs(FileDialogs* dialogs);

// The folder the file dialogs open in: the one last chosen in this run while it exists, else
// the user's home.
// Nothing of it outlives the run.
QString dialogFolder();
// Remembers the folder of a chosen file; an empty path forgets it.
void rememberDialogFolder(const QString& chosenFile);

// The folder that holds the program; tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);

// A file opened for reading in pieces. A directory or an unreadable path does not open; a
// pipe is read without waiting, what it holds at the moment being all there is.
class InputFile {
public:
    static std::unique_ptr<InputFile> open(const QString& path);
    ~InputFile();

    // The bytes read into buffer, 0 at the end, below 0 on an error.
    std::ptrdiff_t read(char* buffer, std::size_t size);

private:
    explicit InputFile(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace tessellux::platform
