#pragma once

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace tessellux::platform {

// A picture's size in pixels: the square scaled to fill it, or repeated edge to edge over it.
struct PictureSize {
    int width;
    int height;
    bool tiled = false;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The choice of a picture's size behind a small interface, so tests can answer it without a
// person. The command gives the words; this gives the standard look.
class PictureDialogs {
public:
    virtual ~PictureDialogs() = default;
    // One of the sizes, or none when the user cancels.
    virtual std::optional<PictureSize> pictureSize(QWidget* parent, const QString& title,
                                                   const QString& label,
                                                   const std::vector<PictureSize>& sizes,
                                                   PictureSize proposed) = 0;
};

// The choice of the program's services.
PictureDialogs& pictureDialogs();
// Qt's own, as the standard services have it.
PictureDialogs& standardPictureDialogs();

// The size of the screen the widget is on, in device pixels.
PictureSize screenSize(const QWidget& widget);

}  // namespace tessellux::platform
