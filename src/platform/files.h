#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

class QWidget;

namespace tessellux::platform {

// The standard dialogs behind a small interface, so tests can answer them without a person.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen location, or none when the user cancels. Replacing a file is confirmed.
    virtual std::optional<QString> saveLocation(QWidget* parent, const QString& proposedName) = 0;
    virtual std::optional<QString> openLocation(QWidget* parent) = 0;
    virtual void reportSaveFailure(QWidget* parent, const QString& path, const QString& reason) = 0;
};

FileDialogs& fileDialogs();

// Tests answer the dialogs here; nullptr restores the real ones. Not owned.
void setFileDialogs(FileDialogs* dialogs);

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
