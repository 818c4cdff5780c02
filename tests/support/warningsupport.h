/*
 * Looks up the confirmation's buttons and label by name through control(), which ends the test
 * program if one is missing; the pointers are not owned.
 */
#pragma once

#include "testsupport.h"
#include "tools/warning.h"

#include <QLabel>
#include <QPushButton>

namespace tessellux::test {

// The confirmation's controls, found by their names as the editor's are.
struct WarningControls {
    explicit WarningControls(const warning& dialog)
        : cancel(control<QPushButton>(dialog, "cancel")),
          proceed(control<QPushButton>(dialog, "proceed")),
          StaticText1(control<QLabel>(dialog, "StaticText1"))
    {
    }

    QPushButton *cancel, *proceed;
    QLabel* StaticText1;
};

inline WarningControls ui(const warning& dialog) { return WarningControls(dialog); }
// The pointer is dereferenced at once, so it must not be null.
inline WarningControls ui(const warning* dialog) { return WarningControls(*dialog); }

}  // namespace tessellux::test
