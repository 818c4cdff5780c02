#include "picturedialogs.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace tessellux::platform {

namespace {

QString sizeText(int side) { return QString("%1 × %1 pixels").arg(side); }

class StandardDialogs : public PictureDialogs {
public:
    std::optional<QString> pictureLocation(QWidget* parent, const QString& title,
                                           const QString& filter,
                                           const QString& proposedName) override
    {
        QFileDialog dialog(parent, title, {}, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets the proposed one, as on every desktop.
        dialog.setDefaultSuffix(QFileInfo(proposedName).suffix());
        dialog.selectFile(proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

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

    void reportFailure(QWidget* parent, const QString& title, const QString& message) override
    {
        QMessageBox::warning(parent, title, message);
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
