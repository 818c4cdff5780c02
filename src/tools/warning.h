#pragma once

#include "platform/window.h"

class QLabel;
class QPushButton;

namespace tessellux {

// The confirmation that Clear shows. Proceed erases the drawing; both buttons then bring the
// editor home and close the dialog.
class warning : public platform::SharedWindow<warning> {
public:
    warning();

    // Three lines joined by single carriage returns.
    static const QString text;

private:
    QPushButton* cancel;
    QPushButton* proceed;
    QLabel* StaticText1;

    void proceedPressed();
    void cancelPressed();
    void bringEditorHome();
};

}  // namespace tessellux
