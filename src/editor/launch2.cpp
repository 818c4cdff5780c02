#include "launch2.h"

#include "platform/accessibility.h"

#include <QLabel>
#include <QPushButton>

namespace tessellux {

namespace {

const platform::ScrollBar::Settings penBar{0, lastPenPosition, dotSize, dotSize,
                                           platform::ScrollBar::Reports::OnRelease};
const platform::ScrollBar::Settings colorSlider{0, 255, 1, 10,
                                                platform::ScrollBar::Reports::Continuously};

}  // namespace

launch2::launch2() : SharedWindow({.title = "Tessellux!", .contentSize = {430, 335}})
{
    setObjectName("launch2");
    buildLayout();
    bindHandlers();
    onCloseRequest([this] { quit->click(); });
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
    redslider = new ScrollBar(c, "redslider", Qt::Horizontal, {43, 21, 128, 15}, colorSlider);
    blueslider = new ScrollBar(c, "blueslider", Qt::Horizontal, {43, 84, 128, 15}, colorSlider);
    greenslider = new ScrollBar(c, "greenslider", Qt::Horizontal, {43, 146, 128, 15}, colorSlider);
    currentcanvas = new platform::Canvas(c, "currentcanvas", {9, 195, 160, 30});
    leftmain = new platform::CellCanvas(c, "leftmain", {209, 19, 200, 200});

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
    // A reader hears each caption once, as the name of its slider; the level bars only repeat
    // the sliders' values.
    for (QWidget* repeat : std::initializer_list<QWidget*>{
             StaticText6, StaticText1, StaticText5, redrectangle, greenrectangle, bluerectangle})
        platform::hideFromAssistiveTechnology(repeat);
    StaticText2->setBuddy(redslider);
    StaticText3->setBuddy(greenslider);
    StaticText4->setBuddy(blueslider);
    describeCanvases();

    // Tab follows the layout's reading order: top to bottom, then left to right.
    // The drawing comes after the pen bars that steer over it.
    const QWidgetList order = {horscroll,   verscroll, leftmain, redslider, blueslider,
                               greenslider, insta,     view,     clear,     aboutbutton,
                               Save,        Load,      quit};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The focus starts where reading does, never on Quit!, which one stray Space would press.
    horscroll->setFocus();
}

// The buttons that start commands are bound by the program, which knows the commands.
void launch2::bindHandlers()
{
    horscroll->onValueChanged([this] { penMoved(*horscroll, &SketchState::penX); });
    verscroll->onValueChanged([this] { penMoved(*verscroll, &SketchState::penY); });
    redslider->onValueChanged(
        [this] { colorMixed(*redslider, &SketchState::redPlane, *redrectangle); });
    greenslider->onValueChanged(
        [this] { colorMixed(*greenslider, &SketchState::greenPlane, *greenrectangle); });
    blueslider->onValueChanged(
        [this] { colorMixed(*blueslider, &SketchState::bluePlane, *bluerectangle); });

    leftmain->onPaint([this] { gridRepaint(); });
    currentcanvas->onPaint([this] { swatchRepaint(); });

    leftmain->onPointing(
        {.pressed = [this](GridCell cell, bool erasing) { strokePressed(cell, erasing); },
         .dragged = [this](GridCell cell) { strokeDragged(cell); },
         .released = [this] { stroke_.reset(); }});
    for (platform::ScrollBar* bar : {horscroll, verscroll})
        bar->onShiftedArrow([this](int columns, int rows) { penStepped(columns, rows, true); });
    // On the drawing an arrow moves the pen one dot; with Shift it carries the colour, as on the
    // bars.
    leftmain->onStepping(
        [this](int columns, int rows, bool shifted) { penStepped(columns, rows, shifted); });
}

void launch2::onPressed(Button button, std::function<void()> command)
{
    QPushButton* const buttons[] = {quit, Save, Load, clear, view, insta, aboutbutton};
    connect(buttons[int(button)], &QPushButton::clicked, this, std::move(command));
}

void launch2::opening() { setPenFieldsHome(sketch()); }

void launch2::askForGridRepaint()
{
    // Invalidates the whole canvas without moving it out of sight and back, which would cost
    // more than the command itself; gridRepaint runs once the command has returned.
    leftmain->requestHandlerRepaint();
}

void launch2::bringPenHome()
{
    setPenFieldsHome(sketch());
    fillDot(0, 0, penMarkerColor);
    setPenDotHome();
    leftmain->setCurrentCell({0, 0});
    leftmain->descriptionMayHaveChanged();
}

void launch2::setPenDotHome() { sketch().dotIndex = 0; }

void launch2::setPenBarsHome(PenBars order)
{
    if (order == PenBars::VerticalFirst) {
        verscroll->setValue(0);
        horscroll->setValue(0);
    } else {
        horscroll->setValue(0);
        verscroll->setValue(0);
    }
}

void launch2::loadSlidersFromDot(int index, Sliders order)
{
    const SketchState& s = sketch();
    redslider->setValue(s.redPlane[index]);
    if (order == Sliders::RedGreenBlue) {
        greenslider->setValue(s.greenPlane[index]);
        blueslider->setValue(s.bluePlane[index]);
    } else {
        blueslider->setValue(s.bluePlane[index]);
        greenslider->setValue(s.greenPlane[index]);
    }
}

void launch2::paintSwatch(Rgb color)
{
    currentcanvas->setDrawColor(color);
    currentcanvas->fillRect(5, 5, 150, 20);
    swatchColor_ = color;
    currentcanvas->descriptionMayHaveChanged();
}

}  // namespace tessellux
