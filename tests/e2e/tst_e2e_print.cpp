// The real program's print dialog on a virtual X display with no printer, answered with xdotool
// as a person would: Print to File (PDF), read back with pdftoppm.

#include "editorscreen.h"
#include "pdfsupport.h"
#include "virtualdisplay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using tessellux::test::findCanvas;
using tessellux::test::inkedArea;
using tessellux::test::pdfPage;
using tessellux::test::VirtualDisplay;
using tessellux::test::waitUntil;

// Every PDF file under a folder.
QStringList pdfsIn(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {"*.pdf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

// A PDF is whole once its end-of-file marker is written.
bool isWhole(const QString& pdf)
{
    QFile file(pdf);
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF");
}

}  // namespace

class tst_E2EPrint : public QObject {
    Q_OBJECT

private slots:
    void printsToAPdfFileThroughThePrintDialog();
};

void tst_E2EPrint::printsToAPdfFileThroughThePrintDialog()
{
    VirtualDisplay display;
    QVERIFY2(display.start(), "Xvfb or its session bus did not start");
    QTemporaryDir scratch;
    const QString home = scratch.filePath("home");
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment environment = display.environment();
    environment.insert("HOME", home);
    // No print server answers there, so no printer is installed, whatever this machine has.
    environment.insert("CUPS_SERVER", scratch.filePath("no-print-server"));
    QProcess program;
    QVERIFY(VirtualDisplay::launch(program, TESSELLUX_BINARY, home, environment));

    std::optional<QPoint> canvas;
    const QString shot = scratch.filePath("shot.png");
    QVERIFY2(waitUntil([&] { return (canvas = findCanvas(display.screenshot(shot))).has_value(); }),
             "the editor did not show");
    const QPoint content = tessellux::test::editorContent(*canvas);
    // Red 50 for dot 0 from five clicks in the red slider's track; the mirrored square has it
    // in all four corners.
    const QRgb mixed = tessellux::test::screenMixed;
    QVERIFY(display.click(content + QPoint(43 + 110, 21 + 7), 5));
    QVERIFY2(
        waitUntil([&] { return display.screenshot(shot).pixel(*canvas + QPoint(2, 2)) == mixed; }),
        "the slider did not color the pen's dot");

    const QByteArray editor = display.window("Tessellux!");
    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", editor}));
    QVERIFY(display.run("xdotool", {"key", "ctrl+p"}));
    const QByteArray dialog = display.awaitWindow("Print");
    QVERIFY2(!dialog.isEmpty(), "Ctrl+P showed no print dialog");
    // With no printer the dialog offers only a file, named after the document, in the home
    // folder; Return prints.
    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", dialog}));
    QVERIFY(display.run("xdotool", {"key", "Return"}));
    QStringList printed;
    QVERIFY2(waitUntil([&] {
                 printed = pdfsIn(home);
                 return printed.size() == 1 && isWhole(printed[0]) &&
                        display.window("Print").isEmpty();
             }),
             qPrintable("no whole PDF was printed: " + pdfsIn(scratch.path()).join(", ")));
    QCOMPARE(QFileInfo(printed[0]).fileName(), QString("Pattern.pdf"));

    const QImage page = pdfPage(printed[0]);
    QVERIFY2(!page.isNull(), "pdftoppm could not read the printed file");
    // A4 or Letter, as the locale has it, upright.
    QVERIFY2(page.size() == QSize(1190, 1684) || page.size() == QSize(1224, 1584),
             qPrintable(QString("%1x%2").arg(page.width()).arg(page.height())));
    const QRect inked = inkedArea(page);
    // Fitting the page, centred on it, square.
    QVERIFY(inked.width() > page.width() * 8 / 10);
    QVERIFY(std::abs(inked.left() - (page.width() - 1 - inked.right())) <= 1);
    QVERIFY(std::abs(inked.top() - (page.height() - 1 - inked.bottom())) <= 1);
    QVERIFY(std::abs(inked.width() - inked.height()) <= 1);
    // The corners hold dot 0's colour, the dots beside them black, each a solid block.
    const int dot = inked.width() / 80;
    for (QPoint corner :
         {inked.topLeft(), inked.topRight() - QPoint(dot - 1, 0),
          inked.bottomLeft() - QPoint(0, dot - 1), inked.bottomRight() - QPoint(dot - 1, dot - 1)})
        for (int y = 1; y < dot - 1; ++y)
            for (int x = 1; x < dot - 1; ++x) QCOMPARE(page.pixel(corner + QPoint(x, y)), mixed);
    QCOMPARE(page.pixel(inked.topLeft() + QPoint(dot + dot / 2, dot / 2)), qRgb(0, 0, 0));
    QCOMPARE(page.pixel(inked.center()), qRgb(0, 0, 0));

    // Again, with a side of 10 cm chosen on the dialog's Picture Size tab from the keyboard,
    // to the same file once the first is gone.
    QVERIFY(QFile::remove(printed[0]));
    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", editor}));
    QVERIFY(display.run("xdotool", {"key", "ctrl+p"}));
    const QByteArray again = display.awaitWindow("Print");
    QVERIFY2(!again.isEmpty(), "Ctrl+P showed no print dialog the second time");
    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", again}));
    // The options open below the printer, making the dialog taller; only then do their keys
    // reach them.
    const int closedHeight = display.windowSize(again).height();
    QVERIFY(display.run("xdotool", {"key", "alt+o"}));
    QVERIFY2(waitUntil([&] { return display.windowSize(again).height() > closedHeight; }),
             "Alt+O did not open the print dialog's options");
    // Each step shows on the dialog before the next is typed, as a person would wait.
    const QString dialogShot = scratch.filePath("dialog.png");
    for (const QStringList& step :
         {QStringList{"key", "alt+z"}, QStringList{"key", "alt+d"},
          QStringList{"key", "Tab", "ctrl+a"}, QStringList{"type", "10"}}) {
        const QImage before = display.screenshot(dialogShot);
        QVERIFY(display.run("xdotool", step));
        QVERIFY2(waitUntil([&] { return display.screenshot(dialogShot) != before; }),
                 qPrintable(step.join(' ') + " changed nothing on the print dialog"));
    }
    QVERIFY(display.run("xdotool", {"key", "Return"}));
    const QString sized = printed[0];
    QVERIFY2(waitUntil([&] { return isWhole(sized) && display.window("Print").isEmpty(); }),
             "the second print wrote no whole PDF");
    const QImage sizedPage = pdfPage(sized);
    QCOMPARE(sizedPage.size(), page.size());
    const QRect sizedInk = inkedArea(sizedPage);
    // 10 cm at 144 pixels an inch is 567 pixels; pdftoppm may fill one more at the far edges.
    QVERIFY2(std::abs(sizedInk.width() - 567) <= 1 && std::abs(sizedInk.height() - 567) <= 1,
             qPrintable(QString("%1x%2").arg(sizedInk.width()).arg(sizedInk.height())));
    QVERIFY(std::abs(sizedInk.left() - (sizedPage.width() - 1 - sizedInk.right())) <= 1);
    QVERIFY(std::abs(sizedInk.top() - (sizedPage.height() - 1 - sizedInk.bottom())) <= 1);
    QCOMPARE(sizedPage.pixel(sizedInk.topLeft() + QPoint(3, 3)), mixed);

    QVERIFY(display.run("xdotool", {"windowfocus", "--sync", editor}));
    QVERIFY(display.run("xdotool", {"key", "ctrl+q"}));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_E2EPrint)
#include "tst_e2e_print.moc"
