#pragma once

#include <QString>

#include <optional>
#include <vector>

class QImage;
class QWidget;

namespace tessellux::platform {

// The choice of a picture's size behind a small interface, so tests can answer it without a
// person. The command gives the words; this gives the standard look.
class PictureDialogs {
public:
    virtual ~PictureDialogs() = default;
    // One of the sizes, or none when the user cancels.
    virtual std::optional<int> pictureSize(QWidget* parent, const QString& title,
                                           const QString& label, const std::vector<int>& sizes,
                                           int proposed) = 0;
};

PictureDialogs& pictureDialogs();

// Tests answer the choice here; nullptr restores the real one. Not owned.
void setPictureDialogs(PictureDialogs* dialogs);

// Puts the image on the clipboard, for pasting into any other program.
void copyImageToClipboard(const QImage& image);

}  // namespace tessellux::platform
