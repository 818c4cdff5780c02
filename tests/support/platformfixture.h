#pragma once

// What the platform layer's tests share: windows of their own built on the shared-window
// base, a small menu, and a fixture that starts each test with no windows and counts beeps.

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/window.h"
#include "servicesoverride.h"
#include "testsupport.h"

#include <QPushButton>

#include <optional>
#include <vector>

namespace tessellux::test {

inline const std::vector<platform::Menu> testMenus = {
    {"File", {platform::MenuItem{"FileQuit", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), true}}},
    {"Edit",
     {platform::MenuItem{"EditUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      platform::MenuItem{"", "-"}, platform::MenuItem{"EditOwn", "Own item"}}},
};

class TestDocument : public platform::SharedWindow<TestDocument> {
public:
    static inline int openings = 0;

    TestDocument() : SharedWindow({.title = "Document", .contentSize = {300, 200}})
    {
        installMenuBar(testMenus);
        button = platform::makeButton(content(), "button", {10, 10, 80, 20}, "Press");
        closer = platform::makeButton(content(), "closer", {10, 40, 80, 20}, "Close");
        canvas = new platform::Canvas(content(), "canvas", {100, 0, 100, 100});
        canvas->onPaint([this] { ++handlerRepaints; });
        connect(closer, &QPushButton::clicked, this, [this] {
            closeWindow();
            // The window is already forgotten: a new reference builds a fresh one.
            closedThenFresh = existing() == nullptr;
        });
    }

    void enableMenuItems(platform::MenuBar& menus) override { menus.enable("EditOwn"); }

    QPushButton* button;
    QPushButton* closer;
    platform::Canvas* canvas;
    int handlerRepaints = 0;
    bool closedThenFresh = false;

protected:
    void opening() override { ++openings; }
};

// Built hidden, like the start-up window; shown only when a test asks.
class HiddenDocument : public platform::SharedWindow<HiddenDocument> {
public:
    HiddenDocument()
        : SharedWindow({.title = "Hidden", .contentSize = {300, 200}, .visibleOnCreation = false})
    {
        installMenuBar(testMenus);
        menuBar()->onChosen("EditOwn", [this] { ++ownChosen; });
    }

    void enableMenuItems(platform::MenuBar& menus) override { menus.enable("EditOwn"); }

    int ownChosen = 0;
};

class TestDialog : public platform::SharedWindow<TestDialog> {
public:
    TestDialog()
        : SharedWindow({.title = "Dialog", .contentSize = {120, 60}, .kind = Kind::ModalDialog})
    {
        button = platform::makeButton(content(), "ok", {10, 10, 60, 20}, "OK");
    }
    QPushButton* button;
};

// Held by a test class from init() (start) to cleanup() (finish).
class PlatformFixture {
protected:
    void start()
    {
        freshProgram();
        TestDocument::openings = 0;
        services.emplace().beep([this] { ++beeps; });
        beeps = 0;
    }
    void finish() { services.reset(); }

    int beeps = 0;
    std::optional<ServicesOverride> services;
};

}  // namespace tessellux::test
