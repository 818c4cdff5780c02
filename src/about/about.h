#pragma once

#include "platform/window.h"

class QLineEdit;
class QPushButton;

namespace tessellux {

// Names the product and shows its web address; Go! opens it in the browser, OK! closes the
// window and brings the editor's pen home.
class about : public platform::SharedWindow<about> {
public:
    about();

    // A window apart from the shared instance, as the About menu item makes each time.
    static about& createIndependent();
    // The shared window, as the editor's About button shows it: brought to the front where it
    // is open already.
    static about& showShared();

    static const QString webAddress;

protected:
    void opening() override;

private:
    QPushButton* ok;
    QPushButton* gou;
    QLineEdit* aboutfield2;

    void okPressed();
};

}  // namespace tessellux
