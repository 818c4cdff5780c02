#pragma once

#include <QString>

#include <optional>
#include <vector>

class QImage;
class QWidget;

namespace tessellux::platform {

// The dialogs of a picture export behind a small interface, so tests can answer them without
// a person. The commands give the words; these give the standard look.
class PictureDialogs {
public:
    virtual ~PictureDialogs() = default;
    // The chosen location, or none when the user cancels. Replacing a file is confirmed.
    virtual std::optional<QString> pictureLocation(QWidget* parent, const QString& title,
                                                   const QString& filter,
                                                   const QString& proposedName) = 0;
    // One of the sizes, or none when the user cancels.
    virtual std::optional<int> pictureSize(QWidget* parent, const QString& title,
                                           const QString& label, const std::vector<int>& sizes,
                                           int proposed) = 0;
    virtual void reportFailure(QWidget* parent, const QString& title, const QString& message) = 0;
};

PictureDialogs& pictureDialogs();

// Tests answer the dialogs here; nullptr restores the real ones. Not owned.
void setPictureDialogs(PictureDialogs* dialogs);

// Puts the image on the clipboard, for pasting into any other program.
void copyImageToClipboard(const QImage& image);

}  // namespace tessellux::platform
