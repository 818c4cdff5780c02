/*
 * Offers picture sizes as lines of text in a Qt input dialog and turns the chosen line back into
 * its size. Callers reach the dialog in use through the program's services. The screen's size is
 * worked out here too.
 */
#include "picturedialogs.h"

#include "modality.h"
#include "services.h"

#include <QInputDialog>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace tessellux::platform {

namespace {

// Sizes that differ in any field give different texts, so a text leads back to its size.
QString sizeText(PictureSize size)
{
    if (size.tiled) return QString("Wallpaper, %1 × %2 (tiled)").arg(size.width).arg(size.height);
    return QString("%1 × %2 pixels").arg(size.width).arg(size.height);
}

class StandardDialogs : public PictureDialogs {
public:
    std::optional<PictureSize> pictureSize(QWidget* parent, const QString& title,
                                           const QString& label,
                                           const std::vector<PictureSize>& sizes,
                                           PictureSize proposed) override
    {
        QStringList items;
        // When the proposed size is not in the list, the first entry stays preselected.
        int current = 0;
        for (PictureSize size : sizes) {
            if (size == proposed) current = int(items.size());
            items << sizeText(size);
        }
        // Qt's getItem, run in the program's modality.
        QInputDialog dialog;
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setComboBoxItems(items);
        dialog.setTextValue(items.value(current));
        // A fixed list holds the answer to one of the items, which the lookup by text below relies
        // on.
        dialog.setComboBoxEditable(false);
        if (runDialog(dialog, parent) != QDialog::Accepted) return std::nullopt;
        return sizes[std::size_t(items.indexOf(dialog.textValue()))];
    }
};

}  // namespace

PictureDialogs& pictureDialogs() { return *services().pictureDialogs; }

PictureDialogs& standardPictureDialogs()
{
    static StandardDialogs standard;
    return standard;
}

PictureSize screenSize(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    // A screen of 1536 × 864 at a ratio of 1.25 gives 1920 × 1080.
    const QSize size = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    return {size.width(), size.height(), true};
}

}  // namespace tessellux::platform
