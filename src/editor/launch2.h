#pragma once

#include "model/cellline.h"
#include "model/sketchstate.h"
#include "platform/canvas.h"
#include "platform/cellcanvas.h"
#include "platform/controls.h"
#include "platform/scrollbar.h"
#include "platform/window.h"

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tessellux {

// The editor: two pen bars steer the pen over leftmain, three sliders mix the pen dot's colour.
class launch2 : public platform::SharedWindow<launch2> {
public:
    launch2();

    // The buttons that start commands; the program binds them, since it knows the commands.
    enum class Button { quit, Save, Load, clear, view, insta, aboutbutton };
    void onPressed(Button button, std::function<void()> command);

    // Paints the next dot of a whole-canvas loop at the pen's walk cursor, in its colour; the
    // dot becomes the pen's dot.
    void paintDotAtWalkCursor(int dot);

    // The steps the commands that re-show the drawing close with. Setting a bar runs its
    // handler nested, so the order of the bars is part of each command; the commands name it.
    enum class PenBars { VerticalFirst, HorizontalFirst };
    enum class Sliders { RedGreenBlue, RedBlueGreen };

    // Pen fields to (0, 0), the marker there, dotIndex 0; no bar is touched.
    void bringPenHome();
    // dotIndex 0, the dot at home; the pen fields, the marker and the bars stay as they are.
    void setPenDotHome();
    void setPenBarsHome(PenBars order = PenBars::VerticalFirst);
    void loadSlidersFromDot(int index, Sliders order = Sliders::RedGreenBlue);
    void paintSwatch(Rgb color);
    void askForGridRepaint();

    // Repainting a whole canvas from the drawing; they run as the canvases' paint handlers.
    void gridRepaint();
    void swatchRepaint();

protected:
    void opening() override;

private:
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
    platform::CellCanvas* leftmain;

    // Paints one 5 by 5 dot on leftmain.
    void fillDot(int x, int y, Rgb color)
    {
        leftmain->setDrawColor(color);
        leftmain->fillRect(x, y, dotSize, dotSize);
    }

    void buildLayout();
    void bindHandlers();
    void describeCanvases();

    void penMoved(platform::ScrollBar& bar, std::int32_t SketchState::*coordinate);
    void colorMixed(platform::ScrollBar& slider, Plane SketchState::*plane,
                    platform::FilledRect& levelBar);

    // Drawing with the mouse, and Shift+arrow on a pen bar: the pen goes where the bars would
    // take it, and the carried colour goes in through the sliders. A stroke paints nothing
    // until the pointer leaves the pressed cell, so a click only moves the pen (the left
    // button) or does nothing (the right).
    struct Stroke {
        Rgb carried;
        GridCell last;
        bool painting = false;
    };
    void movePenTo(GridCell cell);
    void paintThroughSliders(Rgb color);
    void strokePressed(GridCell cell, bool erasing);
    void strokeDragged(GridCell to);
    // One dot along the grid, through the bars; carrying, the dot left's colour goes along.
    void penStepped(int columns, int rows, bool carrying);

    std::optional<Stroke> stroke_;

    // What the swatch shows, which after Clear need not be the pen dot's colour.
    Rgb swatchColor_ = 0;
};

}  // namespace tessellux
