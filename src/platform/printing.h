#pragma once

#include <QString>

#include <optional>

class QImage;
class QPrinter;
class QWidget;

namespace tessellux::platform {

// How large a picture is printed: as large as the page's printable area allows, or with a
// side of so many centimetres.
struct PrintSize {
    std::optional<double> centimetres;
};

// The standard print dialog behind a small interface, so tests can answer it without a
// person: it sets the printer up (a PDF file among the printers) and the picture's size.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The size chosen, with printer set up as chosen, or none when the user cancels.
    virtual std::optional<PrintSize> askToPrint(QWidget* parent, QPrinter& printer) = 0;
};

// The dialog of the program's services.
PrintDialogs& printDialogs();
// Qt's own, as the standard services have it.
PrintDialogs& standardPrintDialogs();

// What came of a print: cancelled, printed, or failed for the reason given.
struct PrintOutcome {
    bool printed = false;
    QString failure;
};

// Asks how to print, then prints the image on one page, centred on the paper, in colour and
// without smoothing, so that every pixel of the image is a crisp square on paper.
PrintOutcome printImage(QWidget& parent, const QImage& image, const QString& documentName);

}  // namespace tessellux::platform
