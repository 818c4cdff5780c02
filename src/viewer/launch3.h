#pragma once

#include "platform/canvas.h"
#include "platform/window.h"
#include "viewer/quadrantpasses.h"

class QPushButton;

namespace tessellux {

class launch2;

// The viewer: the drawing four times over, reflected into the quadrants of a 400 by 400 square.
class launch3 : public platform::SharedWindow<launch3> {
public:
    launch3();

    // Paints every dot once on each canvas, last dot first; passes 1 and 4 start at x =
    // leftStart, passes 2 and 3 at x = rightStart. View uses 195 and 0.
    void quadrantPasses(int leftStart, int rightStart);

    // Whether View has drawn the canvases since the window opened; until then they are blank.
    bool hasDrawn() const { return showing_ != Showing::Nothing; }
    // What a quadrant's canvas shows now.
    QImage quadrantImage(Quadrant quadrant) const;

protected:
    void opening() override;

private:
    QPushButton* rotate;
    QPushButton* view;
    QPushButton* close;
    platform::Canvas* upleft;
    platform::Canvas* upright;
    platform::Canvas* lowright;
    platform::Canvas* lowleft;

    // What the quadrants show, for a reader.
    enum class Showing { Nothing, Pattern, TurnedPattern };

    void describeQuadrants();
    void nowShowing(Showing showing);

    void viewPressed();
    void rotatePressed();
    void closePressed();

    Showing showing_ = Showing::Nothing;
};

// The editor's View button: the viewer in the editor's place.
void openViewer(launch2& editor);

}  // namespace tessellux
