#include "accessibility.h"

#include "canvas.h"
#include "cellcanvas.h"
#include "modality.h"
#include "scrollbar.h"
#include "window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include <vector>

namespace tessellux::platform {

namespace {

const char* const hiddenProperty = "hiddenFromAssistiveTechnology";
const char* const announcementProperty = "announcement";

bool isHidden(const QObject* object) { return object->property(hiddenProperty).toBool(); }

// A control that a dialog keeps from taking input is not enabled to a reader, though it looks as
// it did: a reader that reaches it hears why nothing happens.
QAccessible::State withRefusal(QAccessible::State state, const QWidget* control)
{
    if (isRefusingInput(control)) state.disabled = true;
    return state;
}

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
    explicit CanvasInterface(Canvas* canvas, QAccessible::Role role = QAccessible::Canvas)
        : QAccessibleWidget(canvas, role)
    {
    }

    QAccessible::State state() const override
    {
        return withRefusal(QAccessibleWidget::state(), widget());
    }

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
    bool inSteps() const { return bar()->presentation().inSteps && bar()->singleStep() > 0; }
    int toReader(int value) const
    {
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

// One dot of a grid: a table cell named by the canvas, focused where the keyboard stands.
class GridCellInterface : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellInterface(CellCanvas* canvas, GridCell cell) : canvas_(canvas), cell_(cell) {}

    bool isValid() const override { return !canvas_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return canvas_ ? canvas_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return canvas_ ? QAccessible::queryAccessibleInterface(canvas_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && canvas_ ? canvas_->cellName(cell_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!canvas_) return {};
        const QPoint corner = canvas_->mapToGlobal(QPoint(cell_.column, cell_.row) * dotSize);
        return {corner, QSize(dotSize, dotSize)};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!canvas_) return state;
        const bool current = canvas_->currentCell() == cell_;
        state.focusable = true;
        state.focused = current && canvas_->hasFocus();
        state.invisible = !canvas_->isVisible();
        // Readers read every showing cell of a row the focus enters (Orca does by default):
        // forty dots on each step down. Only the current cell is shown as on screen to them.
        state.offscreen = !current;
        return withRefusal(state, canvas_);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return cell_.column; }
    int rowIndex() const override { return cell_.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    GridCell cell() const { return cell_; }

private:
    QPointer<CellCanvas> canvas_;
    GridCell cell_;
};

// A grid canvas is a table of its dots, one cell each, row by row; nothing in it is selected.
class GridInterface : public CanvasInterface, public QAccessibleTableInterface {
public:
    explicit GridInterface(CellCanvas* canvas)
        : CanvasInterface(canvas, QAccessible::Table), cells_(gridSide * gridSide)
    {
    }

    ~GridInterface() override
    {
        for (QAccessible::Id id : cells_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return CanvasInterface::interface_cast(type);
    }

    int childCount() const override { return int(cells_.size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        return cellAt(index / gridSide, index % gridSide);
    }
    // Asked for each cell a reader hears: found from the cell's place, not by a search of all.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const GridCellInterface*>(child);
        if (!cell || !isOnGrid(cell->cell())) return -1;
        const std::size_t index =
            std::size_t(cell->cell().row) * gridSide + std::size_t(cell->cell().column);
        const QAccessible::Id id = cells_[index];
        return id && QAccessible::accessibleInterface(id) == child ? int(index) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const GridCell cell = cellAtPoint(at.x(), at.y());
        return isOnGrid(cell) ? cellAt(cell.row, cell.column) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const GridCell cell = grid()->currentCell();
        return grid()->hasFocus() && isOnGrid(cell) ? cellAt(cell.row, cell.column) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (!isOnGrid({column, row})) return nullptr;
        QAccessible::Id& id = cells_[std::size_t(row) * gridSide + std::size_t(column)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new GridCellInterface(grid(), GridCell{column, row}));
        return QAccessible::accessibleInterface(id);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return QString("Column %1").arg(column + 1);
    }
    QString rowDescription(int row) const override { return QString("Row %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return gridSide; }
    int rowCount() const override { return gridSide; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    CellCanvas* grid() const { return static_cast<CellCanvas*>(widget()); }

    // Made as a reader first asks for each; the ids keep each cell one object to the reader.
    mutable std::vector<QAccessible::Id> cells_;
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

QAccessibleInterface* interfaceFor(const QString& className, QObject* object)
{
    if (!object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (widget->property(announcementProperty).isValid()) return new AnnouncementInterface(widget);
    if (className == QLatin1String(Window::staticMetaObject.className()))
        return windowInterface(static_cast<Window*>(widget));
    if (className == QLatin1String("QPushButton") && qobject_cast<Window*>(widget->window()))
        return new ButtonInterface(static_cast<QPushButton*>(widget));
    if (className == QLatin1String(ScrollBar::staticMetaObject.className()))
        return new ScrollBarInterface(static_cast<ScrollBar*>(widget));
    if (className == QLatin1String(CellCanvas::staticMetaObject.className()))
        return new GridInterface(static_cast<CellCanvas*>(widget));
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
    // Found by name: Announcer has no meta-object of its own to be cast to.
    auto* announcer = static_cast<Announcer*>(
        holder->findChild<QWidget*>("announcer", Qt::FindDirectChildrenOnly));
    if (!announcer) announcer = new Announcer(holder);
    announcer->say(message);
}

void inputRefusalChanged()
{
    if (!assistiveTechnologyListening()) return;
    QAccessible::State changed;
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
    static ListeningObserver observer;
    QAccessible::installActivationObserver(&observer);
    detail::assistiveTechnologyListening = QAccessible::isActive();
}

}  // namespace tessellux::platform
