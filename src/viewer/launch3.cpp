/*
 * Shows the drawing four times over, mirrored, in a window of four 200-pixel canvases. View and
 * Rotate both paint through quadrantPasses with different start columns, then call nowShowing so
 * that the spoken descriptions follow the pixels. The passes walk with the shared sketch's own pen
 * fields and leave them at home. Closing hands the screen back to the editor, with its pen, bars
 * and sliders brought home first.
 */
#include "launch3.h"

#include "editor/launch2.h"
#include "model/conversions.h"
#include "model/randomsource.h"
#include "model/sketchstate.h"
#include "platform/accessibility.h"
#include "platform/background.h"
#include "platform/controls.h"

#include <QLocale>
#include <QPushButton>

namespace tessellux {

launch3::launch3() : SharedWindow({.title = "Tessellux! Viewer", .contentSize = {562, 428}})
{
    setObjectName("launch3");
    QWidget* c = content();
    rotate = platform::makeButton(c, "rotate", {465, 55, 80, 20}, "Rotate");
    view = platform::makeButton(c, "view", {465, 115, 80, 20}, "View");
    close = platform::makeButton(c, "close", {465, 176, 80, 20}, "Close");
    // No paint handlers: their pixels come only from the quadrant passes.
    upleft = new platform::Canvas(c, "upleft", {47, 7, 200, 200});
    upright = new platform::Canvas(c, "upright", {247, 7, 200, 200});
    lowright = new platform::Canvas(c, "lowright", {247, 207, 200, 200});
    lowleft = new platform::Canvas(c, "lowleft", {47, 207, 200, 200});
    upleft->setAccessibleName("Upper left quadrant");
    upright->setAccessibleName("Upper right quadrant");
    lowright->setAccessibleName("Lower right quadrant");
    lowleft->setAccessibleName("Lower left quadrant");
    // Comes after the canvases are made, since it takes their pointers.
    describeQuadrants();

    connect(view, &QPushButton::clicked, this, &launch3::viewPressed);
    connect(rotate, &QPushButton::clicked, this, &launch3::rotatePressed);
    connect(close, &QPushButton::clicked, this, &launch3::closePressed);
    // Closing the window acts as a click, so both ways out run closePressed.
    onCloseRequest([this] { close->click(); });
}

// A blank viewer has no pattern to turn; viewPressed enables the button once one is drawn.
void launch3::opening() { rotate->setEnabled(false); }

void launch3::describeQuadrants()
{
    // The upper left quadrant shows the drawing as it is; the others mirror it toward their
    // corners.
    const std::pair<platform::Canvas*, QString> quadrants[] = {
        {upleft, ""},
        {upright, ", mirrored left to right"},
        {lowright, ", mirrored both ways"},
        {lowleft, ", mirrored top to bottom"},
    };
    for (const auto& [canvas, how] : quadrants) {
        // A copy: clang-tidy's compiler cannot yet capture a structured binding.
        const QString mirrored = how;
        // The callback reads showing_ when it is asked, so one registration serves every state.
        // Blank canvases drop the mirroring words.
        canvas->describeWith([this, mirrored] {
            switch (showing_) {
                case Showing::Pattern: return "The pattern" + mirrored;
                case Showing::TurnedPattern: return "The pattern turned" + mirrored;
                case Showing::Nothing: break;
            }
            return QString("Blank");
        });
    }
}

// Call it after the passes. The state is set before the canvases are told, because their callbacks
// read it.
void launch3::nowShowing(Showing showing)
{
    showing_ = showing;
    for (platform::Canvas* canvas : {upleft, upright, lowright, lowleft})
        canvas->descriptionMayHaveChanged();
}

QImage launch3::quadrantImage(Quadrant quadrant) const
{
    // Indexed by the enumerator's value, so the order must match Quadrant: lowright is 2.
    const platform::Canvas* const canvases[] = {upleft, upright, lowright, lowleft};
    return canvases[int(quadrant)]->image();
}

void launch3::quadrantPasses(int leftStart, int rightStart)
{
    platform::Canvas* const canvases[] = {upleft, upright, lowright, lowleft};
    runQuadrantPasses(sketch(), leftStart, rightStart, [&](Quadrant quadrant, int i, DotCorner at) {
        platform::Canvas* canvas = canvases[int(quadrant)];
        canvas->setDrawColor(dotColor(i));
        canvas->fillRect(at.x, at.y, dotSize, dotSize);
        platform::refreshScreenIfFrameDue();
    });
}

void launch3::viewPressed()
{
    quadrantPasses(lastPenPosition, 0);
    nowShowing(Showing::Pattern);
    rotate->setEnabled(true);
    platform::announce(this, "Viewer shows the drawing mirrored into four quadrants");
}

void launch3::rotatePressed()
{
    // One draw serves both starts, so the left and right walks shift equally in opposite
    // directions and stay mirrored: u = 0.5 gives 1695 and -1500.
    const double u = randomFraction();
    quadrantPasses(truncateToInt(lastPenPosition + 3000 * u), truncateToInt(0 - 3000 * u));
    nowShowing(Showing::TurnedPattern);
    // The walks start this many dots further along; grouped in thousands as a person reads it.
    const int turn = truncateToInt(3000 * u);
    platform::announce(this,
                       QString("Rotated by %1 dots").arg(QLocale(QLocale::English).toString(turn)));
}

// The canvases are still blank when the viewer appears; its own View button draws them.
void openViewer(launch2& editor)
{
    editor.closeWindow();
    launch3::shared().show();
}

void launch3::closePressed()
{
    closeWindow();
    // Only the editor is touched once this window has closed, and it is reset before it is shown.
    launch2& editor = launch2::shared();
    editor.bringPenHome();
    editor.setPenBarsHome();
    editor.loadSlidersFromDot(0);
    editor.show();
}

}  // namespace tessellux
