#pragma once

#include "model/sketchstate.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/scrollbar.h"
#include "platform/window.h"

class QLabel;
class QPushButton;

namespace tessellux {

// The editor: two pen bars steer the pen over leftmain, three sliders mix the pen dot's colour.
class launch2 : public platform::SharedWindow<launch2> {
public:
    launch2();

    // Controls in the order they are created; later ones lie above earlier ones.
    QLabel* StaticText6;
    QLabel* StaticText4;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* StaticText5;
    QPushButton* quit;
    QLabel* StaticText3;
    QPushButton* Save;
    QPushButton* Load;
    QPushButton* clear;
    QPushButton* view;
    platform::FilledRect* redrectangle;
    platform::FilledRect* bluerectangle;
    platform::FilledRect* greenrectangle;
    QPushButton* insta;
    QPushButton* aboutbutton;
    platform::ScrollBar* horscroll;
    platform::ScrollBar* verscroll;
    platform::ScrollBar* redslider;
    platform::ScrollBar* blueslider;
    platform::ScrollBar* greenslider;
    platform::Canvas* currentcanvas;
    platform::Canvas* leftmain;

    void enableMenuItems(platform::MenuBar& menus) override;

    // Paints one 5 by 5 dot on leftmain.
    void fillDot(int x, int y, Rgb color)
    {
        leftmain->setDrawColor(color);
        leftmain->fillRect(x, y, dotSize, dotSize);
    }

    // The cursor walk of the whole-canvas loops: past the last column the cursor drops to the
    // start of the next row and paints there without advancing, so the next dot covers it.
    void paintAtWalkCursor(Rgb color)
    {
        SketchState& s = sketch();
        if (s.penX > lastPenPosition) {
            s.penY += dotSize;
            s.penX = 0;
            fillDot(s.penX, s.penY, color);
        } else {
            fillDot(s.penX, s.penY, color);
            s.penX += dotSize;
        }
    }

    // Closing steps shared by the commands that re-show the drawing.
    void askForGridRepaint();
    void setPenBarsHome();               // verscroll, then horscroll
    void loadSlidersFromDot(int index);  // red, then green, then blue

    // Repainting a whole canvas from the drawing; they run as the canvases' paint handlers.
    void gridRepaint();
    void swatchRepaint();

protected:
    void opening() override;

private:
    void buildLayout();
    void bindHandlers();

    void penMoved(platform::ScrollBar& bar, std::int32_t SketchState::*coordinate);
    void colourMixed(platform::ScrollBar& slider, Plane SketchState::*plane,
                     platform::FilledRect& levelBar);
};

// A pen bar's value moved onto the 5-pixel grid the way the pen has always done it: through
// its decimal text, replacing a last digit other than 0 or 5 by 0 (17 gives 10, not 15).
int snappedPenValue(int value);

}  // namespace tessellux
