#include "picturedialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QStringList>

namespace tessellux::platform {

namespace {

QString sizeText(int side) { return QString("%1 × %1 pixels").arg(side); }

class StandardDialogs : public PictureDialogs {
public:
    std::optional<int> pictureSize(QWidget* parent, const QString& title, const QString& label,
                                   const std::vector<int>& sizes, int proposed) override
    {
        QStringList items;
        int current = 0;
        for (int side : sizes) {
            if (side == proposed) current = int(items.size());
            items << sizeText(side);
        }
        bool chosen = false;
        const QString item =
            QInputDialog::getItem(parent, title, label, items, current, false, &chosen);
        if (!chosen) return std::nullopt;
        return sizes[std::size_t(items.indexOf(item))];
    }
};

PictureDialogs* installedDialogs = nullptr;

}  // namespace

PictureDialogs& pictureDialogs()
{
    static StandardDialogs standard;
    return installedDialogs ? *installedDialogs : standard;
}

void setPictureDialogs(PictureDialogs* dialogs) { installedDialogs = dialogs; }

void copyImageToClipboard(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

}  // namespace tessellux::platform
