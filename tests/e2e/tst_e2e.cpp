// Starts the real program on a virtual X display and draws with the mouse, as a person would,
// reading the screen back through screenshots.

#include "editorscreen.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

constexpr QRgb black = tessellux::test::screenBlack;
using tessellux::test::findCanvas;

}  // namespace

class tst_E2E : public QObject {
    Q_OBJECT

private slots:
    void dragTheMouseToDraw();
};

void tst_E2E::dragTheMouseToDraw()
{
    VirtualDisplay display;
    QVERIFY2(display.start(), "Xvfb or its session bus did not start");
    QTemporaryDir scratch;
    QProcess program;
    QVERIFY(display.launch(program, TESSELLUX_BINARY, scratch.path()));
    const QByteArray editor = display.awaitWindow("Tessellux!");
    QVERIFY2(!editor.isEmpty(), "the editor did not open");

    std::optional<QPoint> canvas;
    const QString shot = scratch.filePath("shot.png");
    QVERIFY2(waitUntil([&] { return (canvas = findCanvas(display.screenshot(shot))).has_value(); }),
             "no black canvas with the pen marker in its corner");
    const QPoint content = *canvas - QPoint(209, 19);

    // Red 50 for the pen's dot from five clicks in the red slider's track: the colour to carry.
    const QRgb mixed = tessellux::test::screenMixed;
    QVERIFY(display.click(content + QPoint(43 + 110, 21 + 7), 5));
    QVERIFY2(
        waitUntil([&] { return display.screenshot(shot).pixel(*canvas + QPoint(2, 2)) == mixed; }),
        "the slider did not color the pen's dot");

    // Pressed on the pen's dot, then dragged in three jumps: a diagonal, a row, a column. Each
    // jump is one motion event, far longer than a dot, and must leave no gaps.
    auto cellCenter = [&](int c, int r) { return *canvas + QPoint(5 * c + 2, 5 * r + 2); };
    auto move = [&](QPoint to) {
        return display
            .run("xdotool", {"mousemove", QString::number(to.x()), QString::number(to.y())})
            .has_value();
    };
    QVERIFY(move(cellCenter(0, 0)));
    QVERIFY(display.run("xdotool", {"mousedown", "1"}));
    const QList<QPoint> jumps = {{10, 10}, {30, 10}, {30, 25}};
    for (QPoint jump : jumps) {
        QVERIFY(move(cellCenter(jump.x(), jump.y())));
        QVERIFY2(waitUntil([&] {
                     return display.screenshot(shot).pixel(cellCenter(jump.x(), jump.y())) == mixed;
                 }),
                 "the drag did not reach the cell it was moved to");
    }
    QVERIFY(display.run("xdotool", {"mouseup", "1"}));

    auto onStroke = [](int c, int r) {
        return (c == r && c <= 10) || (r == 10 && c >= 10 && c <= 30) ||
               (c == 30 && r >= 10 && r <= 25);
    };
    const QImage screen = display.screenshot(shot);
    auto cellShows = [&](int c, int r, QRgb color) {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (screen.pixel(*canvas + QPoint(5 * c + x, 5 * r + y)) != color) return false;
        return true;
    };
    QStringList wrong;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            if (!cellShows(c, r, onStroke(c, r) ? mixed : black))
                wrong << QString("(%1,%2)").arg(c).arg(r);
    QCOMPARE(wrong, QStringList());

    // A right click changes nothing; a right drag erases, here the column from row 10 to 20.
    QVERIFY(move(cellCenter(10, 10)));
    QVERIFY(display.run("xdotool", {"click", "3"}));
    QVERIFY(move(cellCenter(30, 10)));
    QVERIFY(display.run("xdotool", {"mousedown", "3"}));
    QVERIFY(move(cellCenter(30, 20)));
    QVERIFY2(waitUntil([&] { return display.screenshot(shot).pixel(cellCenter(30, 20)) == black; }),
             "the right drag did not erase the cell it was moved to");
    QVERIFY(display.run("xdotool", {"mouseup", "3"}));
    const QImage erased = display.screenshot(shot);
    wrong.clear();
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c) {
            const bool kept = onStroke(c, r) && !(c == 30 && r >= 10 && r <= 20);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    if (erased.pixel(*canvas + QPoint(5 * c + x, 5 * r + y)) !=
                        (kept ? mixed : black)) {
                        wrong << QString("(%1,%2)").arg(c).arg(r);
                        x = y = 5;
                    }
        }
    QCOMPARE(wrong, QStringList());

    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", editor}));
    QVERIFY(display.run("xdotool", {"key", "ctrl+q"}));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_E2E)
#include "tst_e2e.moc"
