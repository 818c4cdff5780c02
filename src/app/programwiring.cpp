/*
 * Binds menu items and buttons to the commands that carry them out. wireProgram gives each window
 * class a function to run on a window it creates; the editor's and the viewer's first install the
 * menu bar, then attach handlers to it. Pictures are built inside the handlers, so each is made
 * when the user chooses, not when the window is wired.
 */
#include "programwiring.h"

#include "about/about.h"
#include "app/programmenus.h"
#include "app/window1.h"
#include "editor/launch2.h"
#include "files/filecommands.h"
#include "model/sketchstate.h"
#include "platform/menus.h"
#include "tools/autoweave.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "viewer/patternpicture.h"
#include "viewer/pictureexport.h"
#include "viewer/pictureprint.h"

namespace tessellux {

namespace {

// Each choice opens an About window of its own. The start-up window and the editor offer it;
// the viewer's item stays greyed.
void wireAboutItem(platform::MenuBar& menus)
{
    menus.onChosen("AppleAboutTessellux", [] { about::createIndependent(); });
}

// Window1 installs its menu bar in its own constructor, so only the handler is added here.
void wireStartWindow(Window1& window) { wireAboutItem(*window.menuBar()); }

void wireEditor(launch2& editor)
{
    // The bar has to exist before menuBar() is dereferenced below.
    editor.installMenuBar(programMenus());
    launch2* e = &editor;
    platform::MenuBar& menus = *editor.menuBar();
    wireAboutItem(menus);
    menus.onChosen("FileSaveData", [e] { saveData(*e); });
    menus.onChosen("FileLoadData", [e] { loadData(*e); });
    menus.onChosen("FileExportPicture", [e] { exportPicture(*e, patternFromPlanes(sketch())); });
    menus.onChosen("FilePrint", [e] { printPicture(*e, patternFromPlanes(sketch())); });
    menus.onChosen("EditCopyPicture", [] { copyPicture(patternFromPlanes(sketch())); });

    using Button = launch2::Button;
    editor.onPressed(Button::quit, &platform::quit);
    editor.onPressed(Button::Save, [e] { saveData(*e); });
    editor.onPressed(Button::Load, [e] { loadData(*e); });
    editor.onPressed(Button::insta, [e] { autoweave(*e); });
    // Showing the dialog does not wait: the press returns at once.
    editor.onPressed(Button::clear, [] { warning::shared(); });
    // The button goes through the shared About window, where the menu item creates an independent
    // one each time.
    editor.onPressed(Button::aboutbutton, [] { about::showShared(); });
    editor.onPressed(Button::view, [e] { openViewer(*e); });
}

void wireViewer(launch3& viewer)
{
    viewer.installMenuBar(programMenus());
    launch3* v = &viewer;
    // These pictures are made from the viewer passed in, not from sketch() as the editor's are.
    viewer.menuBar()->onChosen("FileExportPicture", [v] { exportPicture(*v, viewerPicture(*v)); });
    viewer.menuBar()->onChosen("FilePrint", [v] { printPicture(*v, viewerPicture(*v)); });
    viewer.menuBar()->onChosen("EditCopyPicture", [v] { copyPicture(viewerPicture(*v)); });
}

}  // namespace

void wireProgram()
{
    Window1::onCreation(&wireStartWindow);
    launch2::onCreation(&wireEditor);
    launch3::onCreation(&wireViewer);
}

}  // namespace tessellux
