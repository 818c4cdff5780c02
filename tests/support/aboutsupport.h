#pragma once

#include "about/about.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QPushButton>

namespace tessellux::test {

// The About window's controls, found by their names as the editor's are.
struct AboutControls {
    explicit AboutControls(const about& window)
        : ok(control<QPushButton>(window, "ok")),
          gou(control<QPushButton>(window, "gou")),
          aboutfield2(control<QLineEdit>(window, "aboutfield2"))
    {
    }

    QPushButton *ok, *gou;
    QLineEdit* aboutfield2;
};

inline AboutControls ui(const about& window) { return AboutControls(window); }
inline AboutControls ui(const about* window) { return AboutControls(*window); }

}  // namespace tessellux::test
