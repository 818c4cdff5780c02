// Each window as a person sees it, checked against what a person checks rather than against
// the tables the code builds it from: a reference picture of the whole window, Tab moving in
// reading order, and a name for every control the keyboard reaches.
//
// The reference pictures (reference/<window>.png) were made once from the program on the
// offscreen platform with DejaVu Sans, and looked at against the windows' layouts. Running
// with TESSELLUX_WRITE_REFERENCES=1 writes them again, for a change meant to alter a window.

#include "about/about.h"
#include "app/window1.h"
#include "editor/launch2.h"
#include "programsupport.h"
#include "tools/warning.h"
#include "viewer/launch3.h"

#include <QAccessible>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QTest>

#include <algorithm>

using namespace tessellux;

namespace {

QString referencePath(const QString& window)
{
    return QStringLiteral(REFERENCE_DIR "/") + window + ".png";
}

// Opens the window by name the way the program reaches it.
platform::Window* openWindow(const QString& name)
{
    launch2* editor = test::freshProgramEditor();
    if (name == "launch2") return editor;
    if (name == "Window1") return &Window1::shared();
    if (name == "warning") return &warning::shared();
    if (name == "about") return &about::showShared();
    if (name == "launch3") {
        openViewer(*editor);
        return launch3::existing();
    }
    return nullptr;
}

// The controls on the window's content that Tab can reach, in the order Tab takes them.
QWidgetList tabChain(const platform::Window& window)
{
    const auto reachable = [&](QWidget* widget) {
        return widget->parentWidget() == window.content() &&
               (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window);
    };
    QWidgetList chain;
    QWidget* first = window.content()->nextInFocusChain();
    for (QWidget* at = first;; at = at->nextInFocusChain()) {
        if (reachable(at) && !chain.contains(at)) chain << at;
        if (at->nextInFocusChain() == first || chain.size() > 100) break;
    }
    return chain;
}

QStringList namesOf(const QWidgetList& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets) names << widget->objectName();
    return names;
}

}  // namespace

class tst_Appearance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The pictures hold this font's glyphs; any other would fail every comparison.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QString("DejaVu Sans"));
    }
    void init() { test::freshProgram(); }
    void cleanup() { test::freshProgram(); }

    void windowLooksAsPictured_data();
    void windowLooksAsPictured();
    void tabMovesInReadingOrder_data();
    void tabMovesInReadingOrder();
    void everyControlTabReachesHasAName_data();
    void everyControlTabReachesHasAName();
};

static void addWindows()
{
    QTest::addColumn<QString>("window");
    for (const char* name : {"launch2", "Window1", "warning", "about", "launch3"})
        QTest::newRow(name) << name;
}

void tst_Appearance::windowLooksAsPictured_data() { addWindows(); }

void tst_Appearance::windowLooksAsPictured()
{
    QFETCH(QString, window);
    platform::Window* shown = openWindow(window);
    QVERIFY(shown);
    test::drainEvents();
    const QImage seen = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("TESSELLUX_WRITE_REFERENCES")) {
        QVERIFY(seen.save(referencePath(window)));
        QSKIP("reference written");
    }
    const QImage expected = QImage(referencePath(window)).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), qPrintable("no reference picture " + referencePath(window)));
    QCOMPARE(seen.size(), expected.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            if (seen.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) first = {x, y};
    if (differing > 0) {
        const QString path = QDir::temp().filePath("tessellux-" + window + "-seen.png");
        seen.save(path);
        QFAIL(qPrintable(QString("%1 pixels differ from the reference, the first at (%2, %3); "
                                 "the window as seen is in %4")
                             .arg(differing)
                             .arg(first.x())
                             .arg(first.y())
                             .arg(path)));
    }
}

void tst_Appearance::tabMovesInReadingOrder_data() { addWindows(); }

void tst_Appearance::tabMovesInReadingOrder()
{
    QFETCH(QString, window);
    platform::Window* shown = openWindow(window);
    QVERIFY(shown);
    const QWidgetList chain = tabChain(*shown);
    QVERIFY(!chain.isEmpty());
    // Top to bottom, then left to right, as the controls stand on the window.
    QWidgetList reading = chain;
    std::stable_sort(reading.begin(), reading.end(), [](const QWidget* a, const QWidget* b) {
        const QPoint p = a->geometry().topLeft();
        const QPoint q = b->geometry().topLeft();
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    // Tab goes round: the turn that starts where reading does.
    QWidgetList turn = chain;
    std::rotate(turn.begin(), turn.begin() + chain.indexOf(reading.first()), turn.end());
    QCOMPARE(namesOf(turn), namesOf(reading));
}

void tst_Appearance::everyControlTabReachesHasAName_data() { addWindows(); }

void tst_Appearance::everyControlTabReachesHasAName()
{
    QFETCH(QString, window);
    platform::Window* shown = openWindow(window);
    QVERIFY(shown);
    QStringList unnamed;
    for (QWidget* control : tabChain(*shown)) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
        if (!reader || reader->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << control->objectName();
    }
    QCOMPARE(unnamed, QStringList());
}

QTEST_MAIN(tst_Appearance)
#include "tst_appearance.moc"
