#include "accessibility.h"

#include "canvas.h"
#include "window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace tessellux::platform {

namespace {

const char* const hiddenProperty = "hiddenFromAssistiveTechnology";
const char* const announcementProperty = "announcement";

bool isHidden(const QObject* object) { return object->property(hiddenProperty).toBool(); }

// A window is announced by its kind: Qt reports a plain top-level widget as a filler.
QAccessibleInterface* windowInterface(Window* window)
{
    const QAccessible::Role role =
        window->isProgramModal() ? QAccessible::Dialog : QAccessible::Window;
    return new QAccessibleWidget(window, role);
}

// A window's content area, listing only the controls that assistive technology should meet.
class ContentInterface : public QAccessibleWidget {
public:
    explicit ContentInterface(QWidget* content) : QAccessibleWidget(content) {}

    int childCount() const override { return int(shownChildren().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList children = shownChildren();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        return int(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QWidgetList shownChildren() const
    {
        QWidgetList shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && !isHidden(child)) shown << child;
        }
        return shown;
    }
};

// A canvas's description is built only when a reader asks for it.
class CanvasInterface : public QAccessibleWidget {
public:
    explicit CanvasInterface(Canvas* canvas) : QAccessibleWidget(canvas, QAccessible::Canvas) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description && static_cast<Canvas*>(widget())->isDescribed())
            return static_cast<Canvas*>(widget())->readDescription();
        return QAccessibleWidget::text(kind);
    }
};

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

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->property(announcementProperty).isValid()) return new AnnouncementInterface(widget);
    if (className == QLatin1String(Window::staticMetaObject.className()))
        return windowInterface(static_cast<Window*>(widget));
    if (className == QLatin1String(Canvas::staticMetaObject.className()))
        return new CanvasInterface(static_cast<Canvas*>(widget));
    // The parent stops being a Window as it is destroyed, so a dying content area is left to Qt.
    auto* window = qobject_cast<Window*>(widget->parentWidget());
    if (className == QLatin1String("QWidget") && window && window->content() == widget)
        return new ContentInterface(widget);
    return nullptr;
}

class ListeningObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        detail::assistiveTechnologyListening = active;
    }
};

}  // namespace

void hideFromAssistiveTechnology(QWidget* widget) { widget->setProperty(hiddenProperty, true); }

void announce(QWidget* near, const QString& message)
{
    if (!assistiveTechnologyListening() || !near) return;
    QWidget* top = near->window();
    auto* window = qobject_cast<Window*>(top);
    QWidget* holder = window ? window->content() : top;
    auto* announcer = holder->findChild<QWidget*>("announcer", Qt::FindDirectChildrenOnly);
    if (!announcer) {
        announcer = new QWidget(holder);
        announcer->setObjectName("announcer");
        announcer->setProperty(announcementProperty, QString());
        // A pixel that paints nothing and takes no input; only its showing is heard.
        announcer->setGeometry(0, 0, 1, 1);
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setFocusPolicy(Qt::NoFocus);
    }
    // Each showing is one notification, so that the same words said twice are heard twice.
    announcer->hide();
    announcer->setProperty(announcementProperty, message);
    announcer->show();
}

void installAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    // After QApplication's own factory, so that ours is asked first.
    QAccessible::installFactory(&interfaceFor);
    static ListeningObserver observer;
    QAccessible::installActivationObserver(&observer);
    detail::assistiveTechnologyListening = QAccessible::isActive();
}

}  // namespace tessellux::platform
