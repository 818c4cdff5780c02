#pragma once

#include <QAccessible>
#include <QObject>

#include <utility>
#include <vector>

namespace tessellux::test {

// The accessibility events Qt hands on to assistive technology, as a reader's bridge receives
// them. Qt passes events to an update handler only while a platform bridge is active, which
// never happens on the offscreen platform; a bridge of our own receives them there all the same.
std::vector<std::pair<QObject*, QAccessible::Event>>& accessibilityEvents();

inline int eventCount(QObject* object, QAccessible::Event type)
{
    int count = 0;
    for (const auto& [sender, sent] : accessibilityEvents())
        count += sender == object && sent == type;
    return count;
}

// While it lives the program hears that an assistive technology is listening, as it does from
// the desktop's bridge when a screen reader starts.
class ReaderListening {
public:
    ReaderListening() { QAccessible::setActive(true); }
    ~ReaderListening() { QAccessible::setActive(false); }
    ReaderListening(const ReaderListening&) = delete;
    ReaderListening& operator=(const ReaderListening&) = delete;
};

}  // namespace tessellux::test
