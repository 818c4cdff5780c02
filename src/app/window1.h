#pragma once

#include "platform/window.h"

class QPushButton;

namespace tessellux {

// The start-up window. It is never shown; its opening shows the editor.
class Window1 : public platform::SharedWindow<Window1> {
public:
    Window1();

protected:
    void opening() override;

private:
    QPushButton* quit;
    QPushButton* draw;
};

}  // namespace tessellux
