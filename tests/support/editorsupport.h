#pragma once

#include "editor/launch2.h"
#include "testsupport.h"

#include <QLabel>
#include <QPushButton>

namespace tessellux::test {

// A fresh program with its editor shown and both canvases painted; nullptr if the editor
// never reached the screen.
inline launch2* freshEditor()
{
    freshProgram();
    launch2* editor = &launch2::shared();
    if (!QTest::qWaitForWindowExposed(editor)) return nullptr;
    drainEvents();
    return editor;
}

// The editor's controls, found by their names: the editor offers verbs, not its parts, and a
// test works the controls as a person does.
struct EditorControls {
    explicit EditorControls(const launch2& editor)
        : StaticText6(control<QLabel>(editor, "StaticText6")),
          StaticText4(control<QLabel>(editor, "StaticText4")),
          StaticText1(control<QLabel>(editor, "StaticText1")),
          StaticText2(control<QLabel>(editor, "StaticText2")),
          StaticText5(control<QLabel>(editor, "StaticText5")),
          quit(control<QPushButton>(editor, "quit")),
          StaticText3(control<QLabel>(editor, "StaticText3")),
          Save(control<QPushButton>(editor, "Save")),
          Load(control<QPushButton>(editor, "Load")),
          clear(control<QPushButton>(editor, "clear")),
          view(control<QPushButton>(editor, "view")),
          redrectangle(control<platform::FilledRect>(editor, "redrectangle")),
          bluerectangle(control<platform::FilledRect>(editor, "bluerectangle")),
          greenrectangle(control<platform::FilledRect>(editor, "greenrectangle")),
          insta(control<QPushButton>(editor, "insta")),
          aboutbutton(control<QPushButton>(editor, "aboutbutton")),
          horscroll(control<platform::ScrollBar>(editor, "horscroll")),
          verscroll(control<platform::ScrollBar>(editor, "verscroll")),
          redslider(control<platform::ScrollBar>(editor, "redslider")),
          blueslider(control<platform::ScrollBar>(editor, "blueslider")),
          greenslider(control<platform::ScrollBar>(editor, "greenslider")),
          currentcanvas(control<platform::Canvas>(editor, "currentcanvas")),
          leftmain(control<platform::CellCanvas>(editor, "leftmain"))
    {
    }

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
};

inline EditorControls ui(const launch2& editor) { return EditorControls(editor); }
inline EditorControls ui(const launch2* editor) { return EditorControls(*editor); }

}  // namespace tessellux::test
