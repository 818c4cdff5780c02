/*
 * Gives assistive technology its view of the program's widgets. Qt asks one factory, interfaceFor,
 * for a widget's accessible interface, and the interface classes defined here read the widget at
 * each question instead of keeping a copy of its state. News travels the other way: an activation
 * observer keeps the shared listening flag current, and while it is set inputRefusalChanged sends
 * events that prompt readers to ask again. installAccessibility joins both to Qt and has to run
 * after QApplication is constructed.
 */
#include "accessibility.h"

#include "accessibleinterfaces.h"
#include "cellcanvas.h"
#include "scrollbar.h"
#include "window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPushButton>
#include <QVariant>

namespace tessellux::platform {

namespace {

const char* const hiddenProperty = "hiddenFromAssistiveTechnology";

// A widget never marked has no such property; the invalid QVariant reads as false, so widgets are
// shown by default.
bool isHidden(const QObject* object) { return object->property(hiddenProperty).toBool(); }

// A window is announced by its kind: Qt reports a plain top-level widget as a filler.
QAccessibleInterface* windowInterface(Window* window)
{
    // Read once: QAccessibleWidget stores the role it is given, so a window made program modal
    // after this keeps its earlier role.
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
    // childCount, child and indexOfChild share this one list, so their indexes agree. It is
    // rebuilt at each call, as controls may come, go or be hidden between questions.
    QWidgetList shownChildren() const
    {
        QWidgetList shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // A dialog parented to the content area is a window of its own and is not listed as a
            // control in it.
            if (child && !child->isWindow() && !isHidden(child)) shown << child;
        }
        return shown;
    }
};

// A scroll bar as the program presents it: a slider where it is one to the user, counted in its
// steps where its raw value means nothing to a listener.
class ScrollBarInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ScrollBarInterface(ScrollBar* bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    // Asked each time: the interface may be made before the program says how to present it.
    QAccessible::Role role() const override
    {
        return bar()->presentation().asSlider ? QAccessible::Slider : QAccessible::ScrollBar;
    }

    QAccessible::State state() const override
    {
        return withRefusal(QAccessibleWidget::state(), widget());
    }

    // Readers reach the value methods through this cast. The static_cast has to come before the
    // conversion to void*, because the value interface is a second base at its own address.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        // Read as the bar's description too, for readers that ask for it.
        if (kind == QAccessible::Description && bar()->presentation().valueText)
            return bar()->valueText();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return toReader(bar()->value()); }
    void setCurrentValue(const QVariant& value) override
    {
        // The inverse of toReader: with a minimum of 10 and a step of 5, a reader's 3 becomes (3 -
        // 1) * 5 + 10 = 20. Outside step counting the value passes through unchanged.
        const int step = inSteps() ? bar()->singleStep() : 1;
        bar()->setValue(inSteps() ? (value.toInt() - 1) * step + bar()->minimum() : value.toInt());
    }
    QVariant maximumValue() const override { return toReader(bar()->maximum()); }
    QVariant minimumValue() const override { return toReader(bar()->minimum()); }
    QVariant minimumStepSize() const override { return inSteps() ? 1 : bar()->singleStep(); }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::increaseAction()
                                                << QAccessibleActionInterface::decreaseAction();
    }
    void doAction(const QString& name) override
    {
        if (name == QAccessibleActionInterface::increaseAction())
            bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (name == QAccessibleActionInterface::decreaseAction())
            bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else
            QAccessibleWidget::doAction(name);
    }

private:
    ScrollBar* bar() const { return static_cast<ScrollBar*>(widget()); }
    // The step test also keeps toReader from dividing by zero.
    bool inSteps() const { return bar()->presentation().inSteps && bar()->singleStep() > 0; }
    int toReader(int value) const
    {
        // Counts from 1 at the minimum. With a minimum of 10 and a step of 5, 10 gives 1 and 20
        // gives 3; 23 also gives 3, because the integer division drops the remainder.
        return inSteps() ? (value - bar()->minimum()) / bar()->singleStep() + 1 : value;
    }
};

// A push button of the program's windows, as Qt presents one, that also reports itself not
// enabled while a dialog refuses its input.
class ButtonInterface : public QAccessibleWidget {
public:
    explicit ButtonInterface(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        // The caption as shown: a mnemonic's ampersand is no part of what a reader says.
        QString caption = button()->text();
        // Doubled ampersands are parked as U+FFFE while single ones are removed, then come back as
        // one: "Save && &Close" turns into "Save & Close". Removing first would lose the literal
        // ampersand too.
        caption.replace(QLatin1String("&&"), QChar(0xfffe)).remove('&').replace(QChar(0xfffe), '&');
        return caption;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.defaultButton = button()->isDefault();
        return withRefusal(state, widget());
    }

    QStringList actionNames() const override
    {
        return QStringList(QAccessibleActionInterface::pressAction())
               << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == QAccessibleActionInterface::pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QPushButton* button() const { return static_cast<QPushButton*>(widget()); }
};

// Qt asks with the object's own class name first and then with each base class's, so a derived
// widget reaches its own branch before a base's. A matching name means the object is of that class
// or derived from it, which the static_casts rely on. On nullptr Qt goes on asking elsewhere.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Comes before the name tests: the announcer is told by its property and reports the class
    // name QWidget.
    if (QAccessibleInterface* announcement = announcementInterface(widget)) return announcement;
    if (className == QLatin1String(Window::staticMetaObject.className()))
        return windowInterface(static_cast<Window*>(widget));
    // Buttons in other top-level widgets, such as Qt's own dialogs, keep Qt's interface.
    if (className == QLatin1String("QPushButton") && qobject_cast<Window*>(widget->window()))
        return new ButtonInterface(static_cast<QPushButton*>(widget));
    if (className == QLatin1String(ScrollBar::staticMetaObject.className()))
        return new ScrollBarInterface(static_cast<ScrollBar*>(widget));
    if (className == QLatin1String(CellCanvas::staticMetaObject.className()))
        return gridInterface(static_cast<CellCanvas*>(widget));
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

void inputRefusalChanged()
{
    if (!assistiveTechnologyListening()) return;
    QAccessible::State changed;
    // In a state change event a set bit means that the flag changed, not that it is now on; the
    // reader learns the new value from state().
    changed.disabled = true;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(top);
        if (!window || window->isProgramModal() || !window->isVisible()) continue;
        for (QWidget* control : window->content()->findChildren<QWidget*>()) {
            if (control->focusPolicy() == Qt::NoFocus) continue;
            QAccessibleStateChangeEvent event(control, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void installAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    // After QApplication's own factory, so that ours is asked first.
    QAccessible::installFactory(&interfaceFor);
    // Static because Qt keeps the pointer after this function returns.
    static ListeningObserver observer;
    QAccessible::installActivationObserver(&observer);
    // The observer hears only later changes, so a reader already active is picked up here.
    detail::assistiveTechnologyListening = QAccessible::isActive();
}

}  // namespace tessellux::platform
