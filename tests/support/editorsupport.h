/*
 * Gives a test a live editor and typed pointers to its widgets. freshEditor() resets the program
 * and waits for the shared window, and ui() then looks up the widgets by name and returns them in
 * an EditorControls. The pointers are plain copies that nothing refreshes, so call ui() again once
 * the editor has been rebuilt.
 */
#pragma once

#include "editor/launch2.h"
#include "testsupport.h"

#include <QLabel>
#include <QPushButton>

#include <initializer_list>
#include <utility>

namespace tessellux::test {

// A fresh program with its editor shown and both canvases painted; nullptr if the editor
// never reached the screen.
inline launch2* freshEditor()
{
    // The reset comes before shared() is called, so the pointer handed out is the editor as it
    // stands after the reset.
    freshProgram();
    launch2* editor = &launch2::shared();
    if (!QTest::qWaitForWindowExposed(editor)) return nullptr;
    // An exposed window may still have paint events queued, so they are handled before the test
    // looks at the canvases.
    drainEvents();
    return editor;
}

// The editor's controls, found by their names: the editor offers verbs, not its parts, and a
// test works the controls as a person does.
struct EditorControls {
    explicit EditorControls(const launch2& editor)
    {
        find<QLabel>(editor, {{&StaticText1, "StaticText1"},
                              {&StaticText2, "StaticText2"},
                              {&StaticText3, "StaticText3"},
                              {&StaticText4, "StaticText4"},
                              {&StaticText5, "StaticText5"},
                              {&StaticText6, "StaticText6"}});
        find<QPushButton>(editor, {{&quit, "quit"},
                                   {&Save, "Save"},
                                   {&Load, "Load"},
                                   {&clear, "clear"},
                                   {&view, "view"},
                                   {&insta, "insta"},
                                   {&aboutbutton, "aboutbutton"}});
        find<platform::FilledRect>(editor, {{&redrectangle, "redrectangle"},
                                            {&greenrectangle, "greenrectangle"},
                                            {&bluerectangle, "bluerectangle"}});
        find<platform::ScrollBar>(editor, {{&horscroll, "horscroll"},
                                           {&verscroll, "verscroll"},
                                           {&redslider, "redslider"},
                                           {&greenslider, "greenslider"},
                                           {&blueslider, "blueslider"}});
        currentcanvas = control<platform::Canvas>(editor, "currentcanvas");
        leftmain = control<platform::CellCanvas>(editor, "leftmain");
    }

    // The captions, each a coloured word over its black shadow.
    QLabel *StaticText1, *StaticText2, *StaticText3, *StaticText4, *StaticText5, *StaticText6;
    // These fields have no initialisers: a new one needs its entry in the constructor, or it holds
    // an indeterminate pointer.
    QPushButton *quit, *Save, *Load, *clear, *view, *insta, *aboutbutton;
    platform::FilledRect *redrectangle, *greenrectangle, *bluerectangle;
    platform::ScrollBar *horscroll, *verscroll, *redslider, *greenslider, *blueslider;
    platform::Canvas* currentcanvas;
    platform::CellCanvas* leftmain;

private:
    template <class W>
    static void find(const launch2& editor,
                     std::initializer_list<std::pair<W**, const char*>> named)
    {
        // Writes through the member's address: {&quit, "quit"} sets quit to
        // control<QPushButton>(editor, "quit"). One call serves one widget type.
        for (const auto& [to, name] : named) *to = control<W>(editor, name);
    }
};

inline EditorControls ui(const launch2& editor) { return EditorControls(editor); }
// Dereferences at once, so check the result of freshEditor() for nullptr first.
inline EditorControls ui(const launch2* editor) { return EditorControls(*editor); }

}  // namespace tessellux::test
