#pragma once

class QString;
class QWidget;

namespace tessellux::platform {

// Leaves a widget out of what assistive technology is shown: its parent no longer lists it.
// For controls that only repeat what another one already says, such as a caption's shadow.
void hideFromAssistiveTechnology(QWidget* widget);

namespace detail {
inline bool assistiveTechnologyListening = false;
}

// Whether an assistive technology is listening. Work done only to tell one, such as building a
// description, is skipped while none is, so the drawing's hot paths pay nothing for it.
inline bool assistiveTechnologyListening() { return detail::assistiveTechnologyListening; }

// Tells a listening reader, in words, what just happened in the window that holds the widget:
// what a command did, or where the pen went. Screen readers speak it at once, as a
// notification, whatever has the focus. Free when none listens.
void announce(QWidget* near, const QString& message);

// Tells a listening reader that the controls of the program's windows changed between taking
// input and refusing it, as a dialog came up or went away.
void inputRefusalChanged();

// Called by every window and canvas before it is built, so that their interfaces are ours.
void installAccessibility();

}  // namespace tessellux::platform
