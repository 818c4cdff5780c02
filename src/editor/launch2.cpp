#include "launch2.h"

#include "about/about.h"
#include "app/programmenus.h"
#include "files/filecommands.h"
#include "platform/window.h"
#include "tools/autoweave.h"
#include "tools/warning.h"
#include "viewer/launch3.h"

#include <QLabel>
#include <QPushButton>

namespace tessellux {

namespace {

const platform::ScrollBar::Settings penBar{0, lastPenPosition, dotSize, dotSize,
                                           platform::ScrollBar::Reports::OnRelease};
const platform::ScrollBar::Settings colourSlider{0, 255, 1, 10,
                                                 platform::ScrollBar::Reports::Continuously};

}  // namespace

launch2::launch2() : SharedWindow({.title = "Tessellux!", .contentSize = {430, 335}})
{
    setObjectName("launch2");
    installMenuBar(programMenus());
    buildLayout();
    bindHandlers();
}

void launch2::buildLayout()
{
    using platform::FilledRect;
    using platform::makeButton;
    using platform::makeLabel;
    using platform::ScrollBar;
    QWidget* c = content();

    // Each coloured caption lies over the same word in black, one pixel off: a dark shadow.
    StaticText6 = makeLabel(c, "StaticText6", {5, 83, 38, 16}, "Blue", Qt::black);
    StaticText4 = makeLabel(c, "StaticText4", {5, 82, 38, 16}, "Blue", QColor(49, 66, 249));
    StaticText1 = makeLabel(c, "StaticText1", {5, 20, 38, 16}, "Red", Qt::black);
    StaticText2 = makeLabel(c, "StaticText2", {4, 19, 38, 16}, "Red", QColor(255, 34, 22));
    StaticText5 = makeLabel(c, "StaticText5", {3, 144, 38, 16}, "Green", Qt::black);
    quit = makeButton(c, "quit", {255, 303, 80, 20}, "Quit!");
    StaticText3 = makeLabel(c, "StaticText3", {2, 143, 38, 16}, "Green", QColor(22, 255, 61));
    Save = makeButton(c, "Save", {74, 303, 80, 20}, "Save Data");
    Load = makeButton(c, "Load", {166, 303, 80, 20}, "Load Data");
    clear = makeButton(c, "clear", {166, 273, 80, 20}, "Clear");
    view = makeButton(c, "view", {73, 273, 80, 20}, "Viewer");
    // A level bar is half its slider's value wide: 127 at most.
    redrectangle = new FilledRect(c, "redrectangle", {43, 49, 0, 15}, 127, QColor(255, 0, 0));
    bluerectangle = new FilledRect(c, "bluerectangle", {43, 115, 0, 15}, 127, QColor(0, 0, 255));
    greenrectangle = new FilledRect(c, "greenrectangle", {43, 173, 0, 15}, 127, QColor(0, 255, 0));
    insta = makeButton(c, "insta", {155, 243, 100, 20}, "Autoweave");
    aboutbutton = makeButton(c, "aboutbutton", {255, 273, 80, 20}, "About!");
    horscroll = new ScrollBar(c, "horscroll", Qt::Horizontal, {195, 2, 227, 15}, penBar);
    verscroll = new ScrollBar(c, "verscroll", Qt::Vertical, {178, 5, 15, 227}, penBar);
    redslider = new ScrollBar(c, "redslider", Qt::Horizontal, {43, 21, 128, 15}, colourSlider);
    blueslider = new ScrollBar(c, "blueslider", Qt::Horizontal, {43, 84, 128, 15}, colourSlider);
    greenslider = new ScrollBar(c, "greenslider", Qt::Horizontal, {43, 146, 128, 15}, colourSlider);
    currentcanvas = new platform::Canvas(c, "currentcanvas", {9, 195, 160, 30});
    leftmain = new platform::Canvas(c, "leftmain", {209, 19, 200, 200});

    // Buttons and labels are named by their captions; the rest by what they are for.
    horscroll->setAccessibleName("Pen x");
    verscroll->setAccessibleName("Pen y");
    redslider->setAccessibleName("Red");
    greenslider->setAccessibleName("Green");
    blueslider->setAccessibleName("Blue");
    redrectangle->setAccessibleName("Red level");
    greenrectangle->setAccessibleName("Green level");
    bluerectangle->setAccessibleName("Blue level");
    leftmain->setAccessibleName("Drawing");
    currentcanvas->setAccessibleName("Current colour");

    // Tab follows the layout's reading order: top to bottom, then left to right.
    const QWidgetList order = {horscroll, verscroll, redslider,   blueslider, greenslider, insta,
                               view,      clear,     aboutbutton, Save,       Load,        quit};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void launch2::bindHandlers()
{
    connect(quit, &QPushButton::clicked, this, &platform::quit);
    connect(Save, &QPushButton::clicked, this, [this] { saveData(*this); });
    connect(Load, &QPushButton::clicked, this, [this] { loadData(*this); });
    connect(insta, &QPushButton::clicked, this, [this] { autoweave(*this); });
    // Showing the dialog does not wait: the press returns at once.
    connect(clear, &QPushButton::clicked, this, [] { warning::shared(); });
    connect(aboutbutton, &QPushButton::clicked, this, [] {
        const bool wasOpen = about::existing() != nullptr;
        about& window = about::shared();
        if (wasOpen) {
            window.show();
            window.raise();
            window.activateWindow();
        }
    });
    menuBar()->onChosen("AppleAboutTessellux", [] { about::createIndependent(); });
    connect(view, &QPushButton::clicked, this, [this] {
        closeWindow();
        launch3::shared().show();
    });

    horscroll->onValueChanged([this] { penMoved(*horscroll, &SketchState::penX); });
    verscroll->onValueChanged([this] { penMoved(*verscroll, &SketchState::penY); });
    redslider->onValueChanged(
        [this] { colourMixed(*redslider, &SketchState::redPlane, *redrectangle); });
    greenslider->onValueChanged(
        [this] { colourMixed(*greenslider, &SketchState::greenPlane, *greenrectangle); });
    blueslider->onValueChanged(
        [this] { colourMixed(*blueslider, &SketchState::bluePlane, *bluerectangle); });

    leftmain->onPaint([this] { gridRepaint(); });
    currentcanvas->onPaint([this] { swatchRepaint(); });
}

void launch2::opening()
{
    sketch().penX = 0;
    sketch().penY = 0;
}

void launch2::enableMenuItems(platform::MenuBar& menus) { menus.enable("AppleAboutTessellux"); }

void launch2::askForGridRepaint()
{
    // Invalidates the whole canvas without moving it out of sight and back, which would cost
    // more than the command itself; gridRepaint runs once the command has returned.
    leftmain->requestHandlerRepaint();
}

void launch2::setPenBarsHome()
{
    verscroll->setValue(0);
    horscroll->setValue(0);
}

void launch2::loadSlidersFromDot(int index)
{
    const SketchState& s = sketch();
    redslider->setValue(s.redPlane[index]);
    greenslider->setValue(s.greenPlane[index]);
    blueslider->setValue(s.bluePlane[index]);
}

}  // namespace tessellux
