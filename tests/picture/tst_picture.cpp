/*
 * Drives a pattern editor and its viewer through exporting, printing and copying a drawing as a
 * picture, and compares each result with the drawing pixel by pixel. For each test row init()
 * makes a fresh editor and replaces the file, size and print dialogs with scripted ones, so a test
 * sets the answers, triggers a menu item and then reads what the dialogs recorded. showSource()
 * brings the editor or viewer into a named state and returns the 400 by 400 square expected from
 * it. That square comes either from the dots themselves or from the viewer's canvases, and
 * wrongPixels() checks enlarged pictures against it. Answers must be set before the menu item is
 * triggered, and cleanup() takes the scripted dialogs away again.
 */
#include "editor/launch2.h"
#include "filesizelimit.h"
#include "model/sketchstate.h"
#include "pdfsupport.h"
#include "platform/menus.h"
#include "platform/modality.h"
#include "platform/picturedialogs.h"
#include "platform/printing.h"
#include "programsupport.h"
#include "servicesoverride.h"
#include "viewer/launch3.h"
#include "viewer/patternpicture.h"
#include "viewersupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QTimer>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <optional>

using namespace tessellux;
using test::drainEvents;
using test::inkedArea;
using test::pdfPage;
using test::setDot;

namespace {

// Answers the choice of size as a test says and records what it offered.
class ScriptedPictureSize : public platform::PictureDialogs {
public:
    // A square's side, or with wallpaper the tiled size offered.
    std::optional<int> answer = 800;
    // Looked at only while answer holds a value: an empty answer cancels first, whatever this
    // says.
    bool wallpaper = false;
    QStringList asked;

    // The question is recorded before the answer is looked at, so a cancelled choice counts as
    // asked too.
    std::optional<platform::PictureSize> pictureSize(
        QWidget*, const QString& title, const QString&,
        const std::vector<platform::PictureSize>& sizes, platform::PictureSize proposed) override
    {
        // Tiled is tested first, because a wallpaper may be square as well. An untiled size that
        // is not square becomes "?", which matches no expected text and so fails the comparison.
        auto text = [](platform::PictureSize size) {
            if (size.tiled) return QString("%1x%2 tiled").arg(size.width).arg(size.height);
            return size.width == size.height ? QString::number(size.width) : QString("?");
        };
        QStringList offered;
        for (platform::PictureSize size : sizes) offered << text(size);
        // A whole entry reads "Picture Size: 800 of 400 800 1600 3200 800x600 tiled": the title,
        // the proposed size, then the sizes in the order offered.
        asked << QString("%1: %2 of %3").arg(title, text(proposed), offered.join(' '));
        if (!answer) return std::nullopt;
        if (wallpaper) {
            // Takes the wallpaper from the sizes offered instead of making one up. If none is
            // offered this reads as a cancel, and the test then finds no picture.
            for (platform::PictureSize size : sizes)
                if (size.tiled) return size;
            return std::nullopt;
        }
        return platform::PictureSize{*answer, *answer};
    }
};

// Answers the print dialog as a test says: a PDF file on a page of the given size.
class ScriptedPrint : public platform::PrintDialogs {
public:
    QString file;
    QPageSize page = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // PrintSize{} stands for fitting the page, a width in centimetres for a fixed size, and an
    // empty answer for a cancelled dialog.
    std::optional<platform::PrintSize> answer = platform::PrintSize{};
    int asked = 0;
    QString documentName;

    // The printer is set up even when the answer is a cancel. A caller that printed regardless
    // would then leave a file where cancelledPrintDoesNothing looks for one.
    std::optional<platform::PrintSize> askToPrint(QWidget*, QPrinter& printer) override
    {
        ++asked;
        // Read as the printer arrives, so the caller must have named the document before asking.
        documentName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(page);
        printer.setPageOrientation(orientation);
        return answer;
    }
};

// The square View draws, written from its description: the drawing itself upper left,
// mirrored left to right upper right, and top to bottom below.
QImage mirroredDrawing()
{
    QImage square(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            // Each quarter is 200 pixels wide and holds 40 dots of 5 pixels. For x = 203 this
            // gives 203 % 200 / 5 = 0, which the mirroring below turns into column 39; x = 399
            // gives 39 and so column 0.
            const int c = x % 200 / 5;
            const int r = y % 200 / 5;
            const int column = x >= 200 ? 39 - c : c;
            const int row = y >= 200 ? 39 - r : r;
            // Dots are indexed by rowStride for each row plus the column. The top byte is set
            // because Format_RGB32 expects 0xff there.
            square.setPixel(x, y, 0xff000000u | dotColor(rowStride * row + column));
        }
    return square;
}

// What the viewer's canvases show, pixel by pixel.
QImage viewerCanvases(const launch3& viewer)
{
    const test::ViewerControls ui(viewer);
    QImage square(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const platform::Canvas* canvas =
                y < 200 ? (x < 200 ? ui.upleft : ui.upright) : (x < 200 ? ui.lowleft : ui.lowright);
            // Each canvas has coordinates of its own from 0 to 199, so pixel (250,30) of the
            // square is read from upright at (50,30).
            square.setPixel(x, y, 0xff000000u | canvas->pixel(x % 200, y % 200));
        }
    return square;
}

// The pixels of a picture scaled up from the square that are not their square pixel's colour:
// each pixel of the square must become a solid block, unblended with its neighbours.
QStringList wrongPixels(const QImage& picture, const QImage& square)
{
    QStringList wrong;
    // The picture's sides must be the same whole multiple of the square's: 1600 / 400 gives blocks
    // of 4 by 4. A picture narrower than the square would make this zero and break the divisions
    // below, so callers settle the size first.
    const int factor = picture.width() / square.width();
    // Stops after five differences, which keeps the failure message readable when the whole
    // picture is wrong.
    for (int y = 0; y < picture.height() && wrong.size() < 5; ++y) {
        // Rows are read as 32-bit pixels, so both images need a format of that width. The top byte
        // is masked off in the comparison, as it carries no colour.
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(square.constScanLine(y / factor));
        for (int x = 0; x < picture.width() && wrong.size() < 5; ++x)
            if ((row[x] & 0xffffffu) != (from[x / factor] & 0xffffffu))
                wrong << QString("(%1,%2)=%3 not %4")
                             .arg(x)
                             .arg(y)
                             .arg(row[x] & 0xffffffu, 6, 16)
                             .arg(from[x / factor] & 0xffffffu, 6, 16);
    }
    return wrong;
}

// The screen's size in device pixels as the scripted choice names its wallpaper.
QString wallpaperOffered(const QWidget& window)
{
    const QScreen* screen = window.screen();
    // QScreen gives its size in device-independent units. The multiplication is done in floating
    // point and rounded once at the end, so 800 by 600 at a ratio of 1.5 becomes 1200 by 900.
    const QSize size = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    return QString("%1x%2 tiled").arg(size.width()).arg(size.height());
}

// The fixed seed makes the generator repeat its sequence, so a failing drawing can be had again by
// running the test again.
void colorEveryDot(quint32 seed)
{
    QRandomGenerator random(seed);
    // Beyond 0..255 too: the picture clamps as the canvases do.
    for (int i = 0; i <= lastDot; ++i)
        setDot(i, random.bounded(-20, 280), random.bounded(-20, 280), random.bounded(-20, 280));
}

}  // namespace

// The tests share the scripted dialogs below and the program's own drawing and windows. None may
// rely on what an earlier one left, since init() starts over for every data row.
class tst_Picture : public QObject {
    Q_OBJECT

private slots:
    // The members are cleared before they are handed to the override. Otherwise an answer or a
    // recorded question from the previous row would still count.
    void init()
    {
        // A failure here returns at once, and Qt Test then skips the test function itself.
        QVERIFY(test::freshProgramEditor());
        files_ = {};
        size_ = {};
        print_ = {};
        services_.emplace().fileDialogs(files_).pictureDialogs(size_).printDialogs(print_);
    }
    // Qt Test calls this after a failed row too, so the override does not outlast a test that
    // returned early.
    void cleanup() { services_.reset(); }

    void pictureFromPlanesIsWhatViewPaints_data();
    void pictureFromPlanesIsWhatViewPaints();
    void exportWritesTheSquareAsPng_data();
    void exportWritesTheSquareAsPng();
    void exportWritesASeamlessWallpaper_data();
    void exportWritesASeamlessWallpaper();
    void sizeChoiceOffersTheScreensWallpaper();
    void printPutsTheSquareCentredOnThePage_data();
    void printPutsTheSquareCentredOnThePage();
    void cancelledPrintDoesNothing();
    void failedPrintIsReported_data();
    void failedPrintIsReported();
    void cancellingWritesNothing_data();
    void cancellingWritesNothing();
    void failedExportIsReportedAndKeepsTheOldFile_data();
    void failedExportIsReportedAndKeepsTheOldFile();
    void copyPicturePutsTheSquareOnTheClipboard_data();
    void copyPicturePutsTheSquareOnTheClipboard();
    void editorMenusOfferTheNewItems();
    void viewerMenusOfferOnlyThePictureItems();
    void altOpensTheMenus_data();
    void altOpensTheMenus();

private:
    // Clicks the editor's View as a user would and lets pending events run before the viewer is
    // fetched. The viewer must exist by then, as the pointer is dereferenced unchecked.
    launch3& openViewer()
    {
        test::ui(launch2::existing()).view->click();
        drainEvents();
        return *launch3::existing();
    }

    // Brings the window named by source in front with its picture in place: the editor, a
    // viewer before its first View, after View, or after a Rotate that leaves the top rows
    // with an older drawing's picture. Returns the window and the square it shows.
    std::pair<platform::Window*, QImage> showSource(const QString& source);

    // Runs this test row again as a user without root's power over permissions; false when
    // that is impossible here.
    bool passesAsAnotherUser();

    test::ScriptedDialogs files_;
    ScriptedPictureSize size_;
    ScriptedPrint print_;
    // Declared after the scripted dialogs it is given, so it is destroyed before them.
    std::optional<test::ServicesOverride> services_;
};

// The names are stages of one sequence, and each return leaves it a step later than the one
// before. The last stage is not compared by name, so a misspelt source ends up there as well.
std::pair<platform::Window*, QImage> tst_Picture::showSource(const QString& source)
{
    colorEveryDot(17);
    if (source == "editor") return {launch2::existing(), mirroredDrawing()};
    launch3& viewer = openViewer();
    if (source == "viewer before View") return {&viewer, mirroredDrawing()};
    // Until this click the canvases do not show the drawing, though a viewer before View is still
    // expected to yield the mirrored drawing.
    test::ui(viewer).view->click();
    if (source == "viewer after View") return {&viewer, mirroredDrawing()};
    // A Rotate by 2100 pixels reaches only the lower rows; above them the canvases keep the
    // first drawing's picture, which no longer matches the planes.
    colorEveryDot(29);
    test::ServicesOverride services;
    // A fixed random number makes Rotate go the same distance in each run. The override is local,
    // so it ends with this function and the one from init() remains.
    services.random([] { return 0.7; });
    test::ui(viewer).rotate->click();
    // The canvases now mix two drawings, so the expected square can no longer be worked out from
    // the dots and is read from what they show.
    return {&viewer, viewerCanvases(viewer)};
}

void tst_Picture::pictureFromPlanesIsWhatViewPaints_data()
{
    // Seed 0 means no colouring at all: the drawing stays as freshProgramEditor() left it.
    QTest::addColumn<int>("seed");
    QTest::newRow("black drawing") << 0;
    for (int seed : {1, 2, 3})
        QTest::newRow(qPrintable(QString("random drawing %1").arg(seed))) << seed;
}

void tst_Picture::pictureFromPlanesIsWhatViewPaints()
{
    QFETCH(int, seed);
    if (seed != 0) colorEveryDot(quint32(seed));
    SketchState& s = sketch();
    // Three different values, so that a call which moved the pen or the dot index, or put them
    // back in the wrong place, shows in the comparisons below.
    s.penX = 35;
    s.penY = 70;
    s.dotIndex = 7;

    const QImage picture = patternFromPlanes(s);
    QCOMPARE(s.penX, 35);
    QCOMPARE(s.penY, 70);
    QCOMPARE(s.dotIndex, 7);
    QCOMPARE(picture.size(), QSize(400, 400));

    launch3& viewer = openViewer();
    test::ui(viewer).view->click();
    // The viewer is opened only after the picture was made, so the picture cannot have been copied
    // from its canvases.
    QCOMPARE(picture, viewerCanvases(viewer));
    // Compared with the independently written square as well. Were picture and canvases wrong in
    // the same way, the comparison above would still pass.
    QCOMPARE(picture, mirroredDrawing());
}

void tst_Picture::exportWritesTheSquareAsPng_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("side");
    // Side 400 gives blocks of one pixel and 3200 blocks of 8 by 8, so both ends of the offered
    // range are exported.
    for (int side : {400, 800, 1600, 3200})
        QTest::newRow(qPrintable(QString("editor, %1 pixels").arg(side))) << "editor" << side;
    QTest::newRow("viewer before its first View") << "viewer before View" << 800;
    QTest::newRow("viewer after View") << "viewer after View" << 1600;
    QTest::newRow("viewer after Rotate, untouched rows included") << "viewer after Rotate" << 400;
}

void tst_Picture::exportWritesTheSquareAsPng()
{
    QFETCH(QString, source);
    QFETCH(int, side);
    const auto [window, square] = showSource(source);
    // If the rotated canvases happened to match the drawing, this row could not tell an export of
    // the canvases from one of the dots.
    if (source == "viewer after Rotate") QVERIFY(square != mirroredDrawing());
    // Taken before the export for the one source that needs it. A null image tells the check near
    // the end to skip the other sources.
    const QImage before =
        source == "viewer before View" ? viewerCanvases(*launch3::existing()) : QImage();
    QTemporaryDir folder;
    files_.answer = folder.filePath("Pattern.png");
    size_.answer = side;

    // The scripted dialogs answer at once, so the export is expected to be complete when trigger()
    // returns.
    window->menuBar()->item("FileExportPicture")->trigger();

    QVERIFY(files_.lastSave);
    QCOMPARE(files_.lastSave->title, QString("Export Picture"));
    QCOMPARE(files_.lastSave->filter, QString("PNG image (*.png)"));
    QCOMPARE(files_.lastSave->proposedName, QString("Pattern.png"));
    // The list has a single entry: the size was asked for once, with 800 proposed.
    QCOMPARE(size_.asked,
             QStringList({"Picture Size: 800 of 400 800 1600 3200 " + wallpaperOffered(*window)}));
    QCOMPARE(files_.shownFailures, QStringList());
    QFile file(*files_.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Every PNG file begins with these eight bytes. Checking them on the raw data shows what was
    // written, apart from how it decodes.
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage picture = QImage::fromData(bytes, "PNG");
    QCOMPARE(picture.size(), QSize(side, side));
    const QStringList wrong = wrongPixels(picture, square);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
    // Exporting draws nothing: a viewer before its first View stays blank.
    if (!before.isNull()) QCOMPARE(viewerCanvases(*launch3::existing()), before);
    // The picture is the sole entry, so no temporary file is left beside it under an ordinary
    // name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({"Pattern.png"}));
}

void tst_Picture::exportWritesASeamlessWallpaper_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("editor") << "editor";
    QTest::newRow("viewer after View") << "viewer after View";
    QTest::newRow("viewer after Rotate, as it shows") << "viewer after Rotate";
}

void tst_Picture::exportWritesASeamlessWallpaper()
{
    QFETCH(QString, source);
    const auto [window, square] = showSource(source);
    QTemporaryDir folder;
    files_.answer = folder.filePath("Pattern.png");
    // The answer keeps its default of 800, because an empty one would cancel before the wallpaper
    // is looked for.
    size_.wallpaper = true;

    window->menuBar()->item("FileExportPicture")->trigger();

    QCOMPARE(files_.shownFailures, QStringList());
    // Brought to the format of the square, so that pixel() returns the same top byte for both and
    // whole values can be compared.
    const QImage picture = QImage(*files_.answer).convertToFormat(QImage::Format_RGB32);
    // Cuts "800x600 tiled" at the space and then at the x, which leaves 800 and 600.
    const QStringList size = wallpaperOffered(*window).section(' ', 0, 0).split('x');
    QCOMPARE(picture.size(), QSize(size[0].toInt(), size[1].toInt()));
    // Offscreen's screen is 800 by 600: two repeats across, a cut one below.
    QVERIFY(picture.width() > 400 && picture.height() > 400);
    // Every pixel is the square's at the same place within its repeat, from the top-left corner.
    QStringList wrong;
    // Pixel (450,599), for example, lies in the second repeat across and down and must equal
    // (50,199) of the square.
    for (int y = 0; y < picture.height() && wrong.size() < 5; ++y)
        for (int x = 0; x < picture.width() && wrong.size() < 5; ++x)
            if (picture.pixel(x, y) != square.pixel(x % 400, y % 400))
                wrong << QString("(%1,%2)").arg(x).arg(y);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
    // The rotated canvases hold parts of two drawings, so their edges need not mirror each other
    // and a seam is no error there.
    if (source == "viewer after Rotate") return;
    // Where two repeats meet, each edge row and column equals its mirrored neighbour: no seam.
    for (int edge = 400; edge < picture.width(); edge += 400)
        for (int y = 0; y < picture.height(); ++y)
            QCOMPARE(picture.pixel(edge - 1, y), picture.pixel(edge, y));
    // At 800 by 600 the one edge is row 400, compared with row 399. They match because the
    // square's last row mirrors its first.
    for (int edge = 400; edge < picture.height(); edge += 400)
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(picture.pixel(x, edge - 1), picture.pixel(x, edge));
    // The square's own middle lines too, so a repeat of any 400 rows or columns meets cleanly.
    for (int y = 0; y < 400; ++y) QCOMPARE(picture.pixel(199, y), picture.pixel(200, y));
}

void tst_Picture::sizeChoiceOffersTheScreensWallpaper()
{
    // Puts the real size dialog over the scripted one for this test, as its entries are what is
    // checked here.
    test::ServicesOverride standardChoice;
    standardChoice.pictureDialogs(platform::standardPictureDialogs());
    QStringList offered;
    QString current;
    // Answered as soon as it shows, as a person would.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        // The timer may fire before the dialog is up, or while something else is in front. The
        // cast then gives null and the next tick tries again.
        auto* dialog = qobject_cast<QInputDialog*>(platform::frontDialog());
        if (!dialog) return;
        // Stopped before the dialog is accepted, so that no later tick can answer a second time.
        answer.stop();
        offered = dialog->comboBoxItems();
        current = dialog->textValue();
        dialog->setTextValue(offered.last());
        dialog->accept();
    });
    // Must start before pictureSize() is called: that call waits for an answer, and the timer
    // fires from within its event loop.
    answer.start();
    launch2& editor = *launch2::existing();
    const std::optional<platform::PictureSize> chosen = platform::pictureDialogs().pictureSize(
        &editor, "Picture Size", "Size:", {{400, 400}, {800, 800}, platform::screenSize(editor)},
        {800, 800});
    const QStringList size = wallpaperOffered(editor).section(' ', 0, 0).split('x');
    QCOMPARE(offered, QStringList({"400 × 400 pixels", "800 × 800 pixels",
                                   QString("Wallpaper, %1 × %2 (tiled)").arg(size[0], size[1])}));
    QCOMPARE(current, QString("800 × 800 pixels"));
    QVERIFY(chosen);
    // The parentheses around the braces keep their commas from splitting the macro's arguments.
    QCOMPARE(*chosen, (platform::PictureSize{size[0].toInt(), size[1].toInt(), true}));
}

void tst_Picture::printPutsTheSquareCentredOnThePage_data()
{
    // A centimetres value of 0 leaves the scripted answer at fitting the page. The points are the
    // expected page size at 72 to the inch, already turned for landscape, which is why Letter
    // appears as 792 by 612.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("centimetres");
    QTest::addColumn<QSize>("points");
    // 400 points: two pixels a point for each of the square's, so every pixel is checked.
    const double fourHundredPoints = 400 / 72.0 * 2.54;
    // The fixed size comes to 400 / 72 = 5.56 inches, or about 14.11 centimetres.
    QTest::newRow("editor, A4, fit the page")
        << "editor" << false << int(QPageSize::A4) << false << 0.0 << QSize(595, 842);
    QTest::newRow("editor, Ctrl+P, A4, 400 points")
        << "editor" << true << int(QPageSize::A4) << false << fourHundredPoints << QSize(595, 842);
    QTest::newRow("editor, Letter landscape, fit the page")
        << "editor" << false << int(QPageSize::Letter) << true << 0.0 << QSize(792, 612);
    QTest::newRow("viewer before its first View, A4, 400 points")
        << "viewer before View" << false << int(QPageSize::A4) << false << fourHundredPoints
        << QSize(595, 842);
    QTest::newRow("viewer after Rotate, Ctrl+P, Letter, 400 points")
        << "viewer after Rotate" << true << int(QPageSize::Letter) << false << fourHundredPoints
        << QSize(612, 792);
}

void tst_Picture::printPutsTheSquareCentredOnThePage()
{
    QFETCH(QString, source);
    QFETCH(bool, byKey);
    QFETCH(int, page);
    QFETCH(bool, landscape);
    QFETCH(double, centimetres);
    QFETCH(QSize, points);
    const auto [window, square] = showSource(source);
    QTemporaryDir folder;
    print_.file = folder.filePath("Pattern.pdf");
    print_.page = QPageSize(QPageSize::PageSizeId(page));
    print_.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (centimetres > 0) print_.answer = platform::PrintSize{centimetres};

    if (byKey) {
        // Shortcuts work in the active window, so the key must wait for activation or it could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    } else {
        window->menuBar()->item("FilePrint")->trigger();
    }

    QCOMPARE(print_.asked, 1);
    QCOMPARE(print_.documentName, QString("Pattern"));
    QCOMPARE(files_.shownFailures, QStringList());
    const QImage rendered = pdfPage(print_.file);
    QVERIFY2(!rendered.isNull(), "pdftoppm could not read the printed file");
    // The page is rendered at two pixels a point, so A4 at 595 by 842 points gives 1190 by 1684
    // pixels.
    QCOMPARE(rendered.size(), points * 2);
    // QRect::right() is the last column inside the rectangle, hence the 1 taken off below. A
    // square from 195 to 994 on a page 1190 wide leaves 195 on the left and 1190 - 1 - 994 = 195
    // on the right.
    const QRect inked = inkedArea(rendered);
    // Centred: as much paper left of it as right, above it as below, to the pixel.
    QVERIFY2(std::abs(inked.left() - (rendered.width() - 1 - inked.right())) <= 1 &&
                 std::abs(inked.top() - (rendered.height() - 1 - inked.bottom())) <= 1,
             qPrintable(QString("the square lies at %1,%2 %3x%4")
                            .arg(inked.x())
                            .arg(inked.y())
                            .arg(inked.width())
                            .arg(inked.height())));
    QCOMPARE(inked.width(), inked.height());
    if (centimetres > 0) {
        // Every pixel is its square pixel's colour: crisp edges, exact colours. pdftoppm fills
        // one pixel more at the right and bottom of an image whose edges lie on pixel bounds.
        const QRect expected(rendered.width() / 2 - 400, rendered.height() / 2 - 400, 800, 800);
        // On A4 the square is expected at 1190 / 2 - 400 = 195 across and 1684 / 2 - 400 = 442
        // down.
        QCOMPARE(inked.topLeft(), expected.topLeft());
        QVERIFY(inked.width() == 800 || inked.width() == 801);
        // Copying the expected 800 by 800 leaves out the extra column and row that pdftoppm may
        // add, and gives wrongPixels a factor of exactly 2.
        const QStringList wrong = wrongPixels(rendered.copy(expected), square);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
        return;
    }
    // Fit the page: as wide as the paper's narrower side allows inside its margins, and each
    // dot a solid block of its colour whatever the scale, bar the pixels its edges cut.
    const int narrower = std::min(rendered.width(), rendered.height());
    // On A4 the narrower side is 1190 pixels, so the square must be wider than 952 and narrower
    // than 1190.
    QVERIFY2(inked.width() > narrower * 8 / 10 && inked.width() < narrower,
             qPrintable(QString::number(inked.width())));
    // The mirrored square is 80 dots across. The quotient is usually not whole, so it stays a
    // double and errors do not add up over the dots.
    const double dot = inked.width() / 80.0;
    QStringList wrong;
    for (int r = 0; r < 80 && wrong.size() < 5; ++r)
        for (int c = 0; c < 80 && wrong.size() < 5; ++c) {
            // The first pixel of the dot in the square: dot 41 starts at x = 205.
            const QRgb color = square.pixel(5 * c, 5 * r) & 0xffffffu;
            for (int y = int(std::ceil(r * dot)) + 1; y < int((r + 1) * dot) - 1; ++y)
                for (int x = int(std::ceil(c * dot)) + 1; x < int((c + 1) * dot) - 1; ++x)
                    if ((rendered.pixel(inked.left() + x, inked.top() + y) & 0xffffffu) != color) {
                        wrong << QString("dot %1,%2 at %3,%4 is %5 not %6")
                                     .arg(c)
                                     .arg(r)
                                     .arg(x)
                                     .arg(y)
                                     .arg(rendered.pixel(inked.left() + x, inked.top() + y) &
                                              0xffffffu,
                                          6, 16)
                                     .arg(color, 6, 16);
                        // Ends both inner loops, so each dot is reported once. The value lies far
                        // beyond any dot's bounds and still leaves room for the increments; it is
                        // set after the message has used x and y.
                        y = x = 1 << 20;
                    }
        }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
}

void tst_Picture::cancelledPrintDoesNothing()
{
    QTemporaryDir folder;
    print_.file = folder.filePath("Pattern.pdf");
    // A file name is set all the same, so the empty folder below shows that nothing was printed to
    // it.
    print_.answer = std::nullopt;
    launch2::existing()->menuBar()->item("FilePrint")->trigger();
    QCOMPARE(print_.asked, 1);
    QCOMPARE(files_.shownFailures, QStringList());
    QVERIFY(QDir(folder.path()).isEmpty());
    // Cancelling must leave the pen where it was as well.
    QVERIFY(penIsHome());
}

void tst_Picture::failedPrintIsReported_data()
{
    // The reason is a fragment looked for without regard to case, as the full message also names
    // the path.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder's name") << "folder"
                                     << "directory";
    QTest::newRow("a folder that does not exist") << "missing/Pattern.pdf"
                                                  << "no such file";
    // A limit on the size of files cuts the file short as a full disk does.
    QTest::newRow("no room for the whole file") << "no room"
                                                << "not written completely";
}

void tst_Picture::failedPrintIsReported()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    // Two of the targets serve as the path itself: "folder" is created as a directory below, while
    // the "missing" folder is left uncreated.
    const QString path = folder.filePath(target == "no room" ? "Pattern.pdf" : target);
    if (target == "folder") QVERIFY(QDir().mkdir(path));
    print_.file = path;
    std::optional<test::FileSizeLimit> noRoom;
    if (target == "no room") {
        // Random colours hardly compress: 40 by 40 dots of three bytes are 4800, more than the
        // 4096 allowed, where a drawing in one colour might shrink to fit.
        colorEveryDot(5);
        noRoom.emplace(4096);
    }
    launch2::existing()->menuBar()->item("FilePrint")->trigger();
    // Lifted before the checks, so that the limit covers the printing alone.
    noRoom.reset();
    // Exactly one failure must be shown, which also makes the index below valid.
    QCOMPARE(files_.shownFailures.size(), 1);
    const QString message = files_.shownFailures[0];
    QVERIFY2(message.startsWith("Print: The picture was not printed.") &&
                 message.contains('"' + path + '"') &&
                 message.contains(reason, Qt::CaseInsensitive),
             qPrintable(message));
}

void tst_Picture::cancellingWritesNothing_data()
{
    QTest::addColumn<bool>("atLocation");
    QTest::newRow("the save dialog") << true;
    QTest::newRow("the size") << false;
}

void tst_Picture::cancellingWritesNothing()
{
    QFETCH(bool, atLocation);
    QTemporaryDir folder;
    // init() left the file answer empty, which counts as cancelling the save dialog. Setting it
    // lets the export go on to the size.
    if (!atLocation) files_.answer = folder.filePath("Pattern.png");
    size_.answer = std::nullopt;
    launch2::existing()->menuBar()->item("FileExportPicture")->trigger();
    QVERIFY(files_.lastSave);
    // The place is asked for first and the size second, so cancelling the save dialog must keep
    // the size from being asked at all.
    QCOMPARE(size_.asked.size(), atLocation ? 0 : 1);
    QCOMPARE(files_.shownFailures, QStringList());
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(penIsHome());
}

void tst_Picture::failedExportIsReportedAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder's name") << "folder"
                                     << "directory";
    // A new file only: where one is there already, Export writes over it in place, as Save does.
    QTest::newRow("a folder the user may not write in") << "locked folder"
                                                        << "denied";
    QTest::newRow("a file the user may not write") << "read-only file"
                                                   << "not writable";
    // A limit on the size of files fails the writes as a full disk does.
    QTest::newRow("no room for the whole picture") << "no room"
                                                   << "too large";
}

void tst_Picture::failedExportIsReportedAndKeepsTheOldFile()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // Permissions do not hold root back, so these two rows would export without failing. The other
    // rows do not depend on permissions and run as they are.
    if ((target == "locked folder" || target == "read-only file") && ::geteuid() == 0) {
        QVERIFY(passesAsAnotherUser());
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(target == "folder" ? "Pattern" : "Pattern.png");
    if (target == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (target == "locked folder") {
        // Without write permission the folder can be entered and listed, but no file can be
        // created in it.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old picture");
        old.close();
        // The row without room keeps its file writable, so that the size limit is what makes it
        // fail.
        if (target != "no room")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    }
    files_.answer = path;
    // The larger picture is there to outgrow the 4096 bytes. For the other rows the smallest size
    // will do.
    size_.answer = target == "no room" ? 1600 : 400;

    std::optional<test::FileSizeLimit> noRoom;
    if (target == "no room") {
        colorEveryDot(5);
        // Set after the old file is in place, so the limit meets the export and not the
        // preparation.
        noRoom.emplace(4096);
    }
    launch2::existing()->menuBar()->item("FileExportPicture")->trigger();
    noRoom.reset();

    QCOMPARE(files_.shownFailures.size(), 1);
    const QString message = files_.shownFailures[0];
    QVERIFY2(message.startsWith("Export Picture: ") && message.contains('"' + path + '"') &&
                 message.contains(reason, Qt::CaseInsensitive),
             qPrintable(message));
    if (target == "folder") {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QDir(path).isEmpty());
    } else if (target == "locked folder") {
        // Gives write permission back, which the temporary folder needs to be removed in the end.
        QVERIFY(QFile::setPermissions(folder.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(
            QDir(folder.path()).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden));
        // Leaves early because the check at the end expects one entry, and this folder must be
        // empty.
        return;
    } else {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The old contents must survive whole: a failure halfway may not leave the file cut short
        // or emptied.
        QCOMPARE(old.readAll(), QByteArray("the old picture"));
        QVERIFY(QFile::setPermissions(folder.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Hidden entries are listed too, so a leftover temporary file would show whatever its name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList({QFileInfo(path).fileName()}));
}

bool tst_Picture::passesAsAnotherUser()
{
    // Root writes wherever it likes, so the row runs again in a process of its own as nobody.
    // Changing only the effective user would not do: Qt asks access(2) whether the old file
    // may be written, and that answers for the real user.
    const QString row = QString("%1:%2").arg(QTest::currentTestFunction(), QTest::currentDataTag());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Qt Test takes "function:tag" as an order to run that one row. In the child geteuid() is no
    // longer 0, so the row runs for real and does not start another process.
    child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                            QCoreApplication::applicationFilePath(), row});
    // Also false when setpriv could not be started, so a system without it fails the row instead
    // of passing it unseen.
    if (!child.waitForFinished(60000)) {
        qWarning("the row as nobody did not finish");
        return false;
    }
    const QByteArray output = child.readAll();
    // An exit code of 0 is not enough, as a skipped row gives that too. Qt Test prints a passed
    // row as "function(tag)", so the colon becomes a parenthesis; a tag with a colon of its own
    // would not be found.
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                        output.contains("PASS   : tst_Picture::" + row.toUtf8().replace(':', '('));
    if (!passed) qWarning("%s", output.constData());
    return passed;
}

void tst_Picture::copyPicturePutsTheSquareOnTheClipboard_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("editor, Edit > Copy Picture") << "editor" << false;
    QTest::newRow("editor, Ctrl+Shift+C") << "editor" << true;
    QTest::newRow("viewer before its first View") << "viewer before View" << false;
    QTest::newRow("viewer after Rotate, Ctrl+Shift+C") << "viewer after Rotate" << true;
}

void tst_Picture::copyPicturePutsTheSquareOnTheClipboard()
{
    QFETCH(QString, source);
    QFETCH(bool, byKey);
    // Cleared first, so that a picture left by an earlier row cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    const auto [window, square] = showSource(source);
    if (byKey) {
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        window->menuBar()->item("EditCopyPicture")->trigger();
    }
    const QImage picture = QGuiApplication::clipboard()->image();
    // Copying always gives twice the square's side, whatever size_ would answer.
    QCOMPARE(picture.size(), QSize(800, 800));
    // The clipboard may return another pixel format, while wrongPixels reads 32-bit rows.
    const QStringList wrong = wrongPixels(picture.convertToFormat(QImage::Format_RGB32), square);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
}

void tst_Picture::editorMenusOfferTheNewItems()
{
    launch2& editor = *launch2::existing();
    platform::MenuBar& menus = *editor.menuBar();
    QMenu* file = editor.findChild<QMenu*>("File");
    QMenu* edit = editor.findChild<QMenu*>("Edit");
    QVERIFY(file && edit);
    QCOMPARE(file->title(), QString("&File"));
    QCOMPARE(edit->title(), QString("&Edit"));
    // A pop-up gets its items as it first opens.
    emit edit->aboutToShow();
    emit file->aboutToShow();
    // The actions of both menus become one list, so their order, separators and shortcuts are
    // checked together. An item without a shortcut keeps the space after its name, as the last
    // entry shows.
    QStringList items;
    for (QAction* action : file->actions() + edit->actions())
        items << (action->isSeparator()
                      ? "-"
                      : action->objectName() + " " + action->shortcut().toString());
    QCOMPARE(items, QStringList({"FileSaveData Ctrl+S", "FileLoadData Ctrl+O",
                                 "FileExportPicture Ctrl+E", "FilePrint Ctrl+P", "-",
                                 "FileQuit Ctrl+Q", "EditUndo Ctrl+Z", "-", "EditCut Ctrl+X",
                                 "EditCopy Ctrl+C", "EditPaste Ctrl+V", "EditSelectAll Ctrl+A", "-",
                                 "EditCopyPicture Ctrl+Shift+C", "AppleAboutTessellux "}));
    QCOMPARE(menus.item("FileSaveData")->text(), QString("Save Data…"));
    QCOMPARE(menus.item("FileLoadData")->text(), QString("Load Data…"));
    QCOMPARE(menus.item("FileExportPicture")->text(), QString("Export Picture…"));
    QCOMPARE(menus.item("EditCopyPicture")->text(), QString("Copy Picture"));
    QCOMPARE(menus.item("FilePrint")->text(), QString("Print…"));

    // A second opening, so the states below are those of a menu that already has its items.
    emit file->aboutToShow();
    for (const char* name : {"FileSaveData", "FileLoadData", "FileExportPicture", "FilePrint",
                             "EditCopyPicture", "FileQuit"})
        QVERIFY2(menus.item(name)->isEnabled(), name);

    // Ctrl+E asks where to export.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(&editor, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(files_.lastSave);
    QCOMPARE(files_.lastSave->title, QString("Export Picture"));
}

void tst_Picture::viewerMenusOfferOnlyThePictureItems()
{
    launch3& viewer = openViewer();
    platform::MenuBar& menus = *viewer.menuBar();
    emit viewer.findChild<QMenu*>("File")->aboutToShow();
    QVERIFY(menus.item("FileExportPicture")->isEnabled());
    QVERIFY(menus.item("EditCopyPicture")->isEnabled());
    QVERIFY(menus.item("FilePrint")->isEnabled());
    QVERIFY(!menus.item("FileSaveData")->isEnabled());
    QVERIFY(!menus.item("FileLoadData")->isEnabled());

    // Their shortcuts do nothing there, while Ctrl+E asks where to export.
    QSignalSpy save(menus.item("FileSaveData"), &QAction::triggered);
    // The spies watch the actions themselves, so a shortcut that got through would be counted
    // whatever it led to.
    QSignalSpy load(menus.item("FileLoadData"), &QAction::triggered);
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    QTest::keyClick(&viewer, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&viewer, Qt::Key_O, Qt::ControlModifier);
    // Counts cannot be negative, so a sum of 0 means that neither was triggered.
    QCOMPARE(save.count() + load.count(), 0);
    QCOMPARE(launch3::existing(), &viewer);
    // Sent last to the same window: as this key works, the silence after the other two is not due
    // to keys going astray.
    QTest::keyClick(&viewer, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(files_.lastSave);
    QCOMPARE(files_.lastSave->title, QString("Export Picture"));
}

void tst_Picture::altOpensTheMenus_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("editor, Alt+F") << "editor" << int(Qt::Key_F) << "File";
    QTest::newRow("editor, Alt+E") << "editor" << int(Qt::Key_E) << "Edit";
    QTest::newRow("viewer, Alt+F") << "viewer" << int(Qt::Key_F) << "File";
}

void tst_Picture::altOpensTheMenus()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, menu);
    // The two windows have different types, so one is cast to their common base for the
    // conditional to have a single type.
    platform::Window* front =
        window == "editor" ? static_cast<platform::Window*>(launch2::existing()) : &openViewer();
    QVERIFY(QTest::qWaitForWindowActive(front));
    QMenu* opened = front->findChild<QMenu*>(menu);
    // Were the menu open already, the check after the key press would prove nothing.
    QVERIFY(!opened->isVisible());
    QTest::keyClick(front, Qt::Key(key), Qt::AltModifier);
    // The menu may open only once events have run, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(opened->isVisible());
    // Sent to the menu, not to the window behind it, and waited for, so that no pop-up stays open
    // into the next row.
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!opened->isVisible());
}

// The test class is defined in this source file, so its meta-object code has to be included below
// for its slots to be found.
QTEST_MAIN(tst_Picture)
#include "tst_picture.moc"
