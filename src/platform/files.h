#pragma once

#include <QString>

#include <chrono>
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

// The dialogs of the program's services.
FileDialogs& fileDialogs();
// Qt's own dialogs, as the standard services have them.
FileDialogs& standardFileDialogs();

// The folder the file dialogs open in: the one last chosen in this run while it exists, else
// the user's home.
// Nothing of it outlives the run.
QString dialogFolder();
// Remembers the folder of a chosen file; an empty path forgets it.
void rememberDialogFolder(const QString& chosenFile);

// The user's home: HOME, or without it the password database's, as a login sets it.
QString homeFolder();

// The folder that holds the program, or the one the services name instead.
QString programFolder();

// Whether the program's folder is one an installation put it in, where it must make nothing:
// a folder named bin or sbin (/usr/bin, /usr/local/bin, ~/.local/bin), or any folder under /usr
// or /opt. A program run from its build or from a copy in a folder of its own is not installed.
bool isInstalledFolder(const QString& folder);

class InputFile;
class SlowSourceWindow;

// A file opened for reading, or the reason it could not be.
struct OpenedInput {
    std::unique_ptr<InputFile> file;
    QString failure;
    // The open was stopped by the user (or the program's end), so no failure is told.
    bool cancelled = false;
};

// A file opened for reading in pieces. A directory or an unreadable path does not open. A
// pipe or a device is waited on until it has data or ends, but one that stays silent for
// the services' silence limit is taken to be unreadable. One still being read after
// slowSourceDelay shows a window with Cancel (slowsource.h), and the program answers while it
// waits. On a network or FUSE file system, where even a regular file's open or read may never
// return, they are made on a thread of their own and waited for the same way.
class InputFile {
public:
    static OpenedInput open(const QString& path);
    ~InputFile();

    // The bytes read into buffer, 0 at the end, below 0 on a failure that failure() names.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    QString failure() const { return failure_; }
    // Whether the read stopped because the user cancelled it, or the program was told to end.
    bool cancelled() const { return cancelled_; }

private:
    InputFile(int descriptor, bool waits, QString path);
    bool waitForData();
    std::ptrdiff_t readAside(char* buffer, std::size_t size);

    int descriptor_;
    bool waits_;
    QString path_;
    std::chrono::steady_clock::time_point openedAt_;
    // Shown once a source that makes the load wait is still giving data after a second.
    std::unique_ptr<SlowSourceWindow> window_;
    bool cancelled_ = false;
    // On a file system whose calls may never return.
    bool aside_ = false;
    QString failure_;
};

}  // namespace tessellux::platform
