#include "printing.h"

#include "modality.h"
#include "services.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessellux::platform {

namespace {

// The tab the print dialog adds to its own for the picture's size.
class SizeTab : public QWidget {
public:
    SizeTab()
    {
        setObjectName("PictureSizeTab");
        // Letters the print dialog's own controls leave free open the tab and pick a choice.
        setWindowTitle("Picture Si&ze");
        auto* column = new QVBoxLayout(this);
        fitPage_ = new QRadioButton("Fi&t the page", this);
        fitPage_->setObjectName("FitThePage");
        auto* row = new QHBoxLayout;
        sized_ = new QRadioButton("Si&de of", this);
        sized_->setObjectName("SideOf");
        side_ = new QDoubleSpinBox(this);
        side_->setObjectName("SideCentimetres");
        side_->setAccessibleName("Side in centimetres");
        side_->setRange(1, 100);
        side_->setDecimals(1);
        side_->setSingleStep(0.5);
        side_->setValue(15);
        side_->setSuffix(" cm");
        row->addWidget(sized_);
        row->addWidget(side_);
        row->addStretch();
        column->addWidget(fitPage_);
        column->addLayout(row);
        column->addStretch();
        auto* group = new QButtonGroup(this);
        group->addButton(fitPage_);
        group->addButton(sized_);
        fitPage_->setChecked(true);
        side_->setEnabled(false);
        connect(sized_, &QRadioButton::toggled, side_, &QWidget::setEnabled);
    }

    PrintSize chosen() const
    {
        if (fitPage_->isChecked()) return {};
        return {side_->value()};
    }

private:
    QRadioButton* fitPage_;
    QRadioButton* sized_;
    QDoubleSpinBox* side_;
};

class StandardDialog : public PrintDialogs {
public:
    std::optional<PrintSize> askToPrint(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle("Print");
        auto* size = new SizeTab;
        dialog.setOptionTabs({size});
        // Modal as the file dialogs are: the program's other windows wait for the answer.
        if (runDialog(dialog, parent) != QDialog::Accepted) return std::nullopt;
        return size->chosen();
    }
};

// Why a file could not be written to, as the system says, without emptying it.
QString fileReason(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return file.errorString();
    return {};
}

// A PDF written whole ends with its end-of-file marker.
bool endsComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 6) return false;
    file.seek(file.size() - 16 > 0 ? file.size() - 16 : 0);
    return file.readAll().contains("%%EOF");
}

QString printerName(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty()) return printer.outputFileName();
    return printer.printerName();
}

}  // namespace

PrintDialogs& printDialogs() { return *services().printDialogs; }

PrintDialogs& standardPrintDialogs()
{
    static StandardDialog standard;
    return standard;
}

PrintOutcome printImage(QWidget& parent, const QImage& image, const QString& documentName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setColorMode(QPrinter::Color);
    const std::optional<PrintSize> size = printDialogs().askToPrint(&parent, printer);
    if (!size) return {};

    // The margins as chosen, before painting from the paper's corner clears them, so that the
    // picture is centred on the paper itself.
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    printer.setFullPage(true);
    // Sixteen device pixels a point: the picture's edges lie on whole device pixels and whole
    // sixteenths of a point, which the PDF states exactly.
    constexpr int pixelsPerPoint = 16;
    printer.setResolution(72 * pixelsPerPoint);
    const QPointF centre = paper.center();
    const double points =
        size->centimetres
            ? *size->centimetres / 2.54 * 72
            : 2 * std::min({centre.x() - printable.left(), printable.right() - centre.x(),
                            centre.y() - printable.top(), printable.bottom() - centre.y()});
    const int side = int(std::lround(points * pixelsPerPoint));
    const QRect target(int(std::lround(paper.width() * pixelsPerPoint - side) / 2),
                       int(std::lround(paper.height() * pixelsPerPoint - side) / 2), side, side);

    const QString where = printerName(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString reason = printer.outputFileName().isEmpty()
                                   ? QString("The printer did not take the job.")
                                   : fileReason(printer.outputFileName());
        return {false, QString("\"%1\" could not be started.\n\n%2").arg(where, reason)};
    }
    // Without smoothing each pixel stays a square; without JPEG its colour stays exact.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(target, image);
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error)
        return {false, QString("\"%1\" reported an error while printing.").arg(where)};
    if (!printer.outputFileName().isEmpty() && !endsComplete(printer.outputFileName())) {
        QString reason = fileReason(printer.outputFileName());
        if (reason.isEmpty()) reason = "The file is incomplete; the disk may be full.";
        return {false, QString("\"%1\" was not written completely.\n\n%2").arg(where, reason)};
    }
    return {true, {}};
}

}  // namespace tessellux::platform
