#pragma once

#include "testsupport.h"
#include "viewer/launch3.h"

#include <QPushButton>

#include <utility>

namespace tessellux::test {

// The viewer's controls, found by their names as the editor's are.
struct ViewerControls {
    explicit ViewerControls(const launch3& viewer)
    {
        for (const auto& [to, name] :
             {std::pair{&rotate, "rotate"}, {&view, "view"}, {&close, "close"}})
            *to = control<QPushButton>(viewer, name);
        for (const auto& [to, name] : {std::pair{&upleft, "upleft"},
                                       {&upright, "upright"},
                                       {&lowright, "lowright"},
                                       {&lowleft, "lowleft"}})
            *to = control<platform::Canvas>(viewer, name);
    }

    QPushButton *rotate, *view, *close;
    // In the order the passes paint them.
    platform::Canvas *upleft, *upright, *lowright, *lowleft;
};

inline ViewerControls ui(const launch3& viewer) { return ViewerControls(viewer); }
inline ViewerControls ui(const launch3* viewer) { return ViewerControls(*viewer); }

}  // namespace tessellux::test
