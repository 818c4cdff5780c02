#pragma once

class QImage;
class QWidget;

namespace tessellux {

// Asks for a printer (a PDF file among them) and a size, then prints the square centred on the
// page, every dot a crisp square, in colour; a failure is reported. Cancelling does nothing.
void printPicture(QWidget& parent, const QImage& square);

}  // namespace tessellux
