// Run with QT_SCALE_FACTOR set: every dot on every canvas must come out a sharp square of one
// color, as many device pixels wide as the scale makes it, with no blended pixels at its edges.

#include "app/programwiring.h"
#include "editor/launch2.h"
#include "editorsupport.h"
#include "model/sketchstate.h"
#include "viewer/launch3.h"
#include "viewersupport.h"

#include <QPushButton>

#include <cmath>

using namespace tessellux;
using test::drainEvents;

namespace {

// Gives every dot a color of its own, so neighbouring dots never merge into one run. The index is
// split into base-7 digits: 50 gives 50 % 7 = 1, 7 % 7 = 0 and 50 / 49 = 1, so (40, 0, 7). The
// last index, 1638, gives (0, 120, 231), still within a byte.
Rgb indexColor(int i) { return packRgb(i % 7 * 40, i / 7 % 7 * 40, i / 49 * 7); }

// The runs of equal color along one line of device pixels.
QList<std::pair<Rgb, int>> runs(const QImage& image, bool horizontal, int at)
{
    QList<std::pair<Rgb, int>> found;
    const int length = horizontal ? image.width() : image.height();
    for (int n = 0; n < length; ++n) {
        // QImage::pixel also returns alpha in the top byte; the mask drops it so the value
        // compares with a plain Rgb.
        const Rgb pixel = (horizontal ? image.pixel(n, at) : image.pixel(at, n)) & 0xffffff;
        if (found.isEmpty() || found.last().first != pixel)
            found.append({pixel, 1});
        else
            ++found.last().second;
    }
    return found;
}

// Checks the dots of the middle of each row and column against the colours they should have.
void checkCrisp(const QImage& image, const std::function<Rgb(int c, int r)>& expected)
{
    const double ratio = image.devicePixelRatio();
    // At a fractional scale dots cannot all be equally wide: 5 × 1.5 = 7.5 allows 7 or 8 device
    // pixels. At a whole scale both bounds are the same.
    const int narrow = int(std::floor(dotSize * ratio));
    const int wide = int(std::ceil(dotSize * ratio));
    for (int line = 0; line < gridSide; ++line) {
        const int middle = int((line * dotSize + 2.5) * ratio);
        for (bool horizontal : {true, false}) {
            const auto found = runs(image, horizontal, middle);
            // A blended edge pixel would form a run of its own and raise the count above 40. A
            // mismatch returns from this helper, so found[n] below stays in range.
            QCOMPARE(found.size(), qsizetype(gridSide));
            for (int n = 0; n < gridSide; ++n) {
                QCOMPARE(found[n].first, horizontal ? expected(n, line) : expected(line, n));
                QVERIFY2(found[n].second == narrow || found[n].second == wide,
                         qPrintable(QString("a dot %1 device pixels wide").arg(found[n].second)));
            }
        }
    }
}

}  // namespace

class tst_HighDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { wireProgram(); }
    void init()
    {
        test::freshProgram();
        // Fills every entry, including the 41st of each row, which no column of the 40-wide grid
        // shows.
        for (int i = 0; i <= lastDot; ++i) {
            const Rgb color = indexColor(i);
            sketch().redPlane[i] = int(color >> 16);
            sketch().greenPlane[i] = int(color >> 8 & 0xff);
            sketch().bluePlane[i] = int(color & 0xff);
        }
    }

    void scaleFactorIsInEffect();
    void editorDotsAreCrisp();
    void viewerDotsAreCrisp();
};

void tst_HighDpi::scaleFactorIsInEffect()
{
    launch2& editor = launch2::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // An unset variable counts as scale 1. Without this check the other tests could pass at scale
    // 1 although another factor was asked for.
    QCOMPARE(editor.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
}

void tst_HighDpi::editorDotsAreCrisp()
{
    launch2& editor = launch2::shared();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    drainEvents();
    const QImage screen = test::ui(editor).leftmain->grab().toImage();
    QCOMPARE(screen.width(), int(std::round(200 * screen.devicePixelRatio())));
    checkCrisp(screen, [](int c, int r) {
        // In the editor the pen at home covers dot 0 with its marker; every other cell shows its
        // own color.
        return c == 0 && r == 0 ? penMarkerColor : indexColor(rowStride * r + c);
    });
}

void tst_HighDpi::viewerDotsAreCrisp()
{
    test::ui(launch2::shared()).view->click();
    launch3& viewer = *launch3::existing();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The viewer's own View button is clicked after its window is exposed, and drainEvents follows
    // so that pending work is done before the canvases are grabbed.
    test::ui(viewer).view->click();
    drainEvents();
    checkCrisp(test::ui(viewer).upleft->grab().toImage(),
               [](int c, int r) { return indexColor(rowStride * r + c); });
    // This canvas shows the drawing turned by 180 degrees: its top-left cell is index 41 × 39 + 39
    // = 1638 and its bottom-right cell is index 0.
    checkCrisp(test::ui(viewer).lowright->grab().toImage(),
               [](int c, int r) { return indexColor(rowStride * (39 - r) + (39 - c)); });
}

QTEST_MAIN(tst_HighDpi)
#include "tst_highdpi.moc"
