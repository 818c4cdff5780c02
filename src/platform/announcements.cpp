#include "accessibility.h"
#include "accessibleinterfaces.h"
#include "window.h"

#include <QEvent>
#include <QTimer>
#include <QVariant>

namespace tessellux::platform {

namespace {

const char* const announcementProperty = "announcement";

// Qt 6.4 has no announcement event, and Orca drops a name or description change of anything
// but the focused control; a notification that shows is spoken wherever the focus is.
class AnnouncementInterface : public QAccessibleWidget {
public:
    explicit AnnouncementInterface(QWidget* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return widget()->property(announcementProperty).toString();
        return {};
    }
};

// Says each message once its window is active: a window that comes back to the front when a
// dialog closes is announced, and its focus spoken, first; what was said before that would be
// cut off.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget* holder) : QWidget(holder)
    {
        setObjectName("announcer");
        setProperty(announcementProperty, QString());
        // A pixel that paints nothing and takes no input; only its showing is heard.
        setGeometry(0, 0, 1, 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        window()->installEventFilter(this);
        fallback_.setSingleShot(true);
        fallback_.setInterval(1000);
        QObject::connect(&fallback_, &QTimer::timeout, this, [this] { sayPending(); });
    }

    void say(const QString& message)
    {
        pending_ = message;
        hasPending_ = true;
        if (window()->isActiveWindow())
            QMetaObject::invokeMethod(
                this, [this] { sayPending(); }, Qt::QueuedConnection);
        else
            fallback_.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // After the activation's own focus event, which Qt sends next.
        if (watched == window() && event->type() == QEvent::WindowActivate && hasPending_)
            QMetaObject::invokeMethod(
                this, [this] { sayPending(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void sayPending()
    {
        if (!hasPending_) return;
        hasPending_ = false;
        fallback_.stop();
        // Each showing is one notification, so that the same words said twice are heard twice.
        hide();
        setProperty(announcementProperty, pending_);
        show();
    }

    QString pending_;
    bool hasPending_ = false;
    QTimer fallback_;
};

}  // namespace

QAccessibleInterface* announcementInterface(QWidget* widget)
{
    if (!widget->property(announcementProperty).isValid()) return nullptr;
    return new AnnouncementInterface(widget);
}

void announce(QWidget* near, const QString& message)
{
    if (!assistiveTechnologyListening() || !near) return;
    QWidget* top = near->window();
    auto* window = qobject_cast<Window*>(top);
    QWidget* holder = window ? window->content() : top;
    // Found by name: Announcer has no meta-object of its own to be cast to.
    auto* announcer = static_cast<Announcer*>(
        holder->findChild<QWidget*>("announcer", Qt::FindDirectChildrenOnly));
    if (!announcer) announcer = new Announcer(holder);
    announcer->say(message);
}

}  // namespace tessellux::platform
