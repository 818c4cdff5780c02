#include "programwiring.h"

#include "about/about.h"
#include "app/programmenus.h"
#include "editor/launch2.h"
#include "files/filecommands.h"
#include "model/sketchstate.h"
#include "platform/menus.h"
#include "tools/autoweave.h"
#include "tools/warning.h"
#include "viewer/launch3.h"
#include "viewer/patternpicture.h"
#include "viewer/pictureexport.h"

#include <QPushButton>

namespace tessellux {

namespace {

void showAboutWindow()
{
    const bool wasOpen = about::existing() != nullptr;
    about& window = about::shared();
    if (wasOpen) {
        window.show();
        window.raise();
        window.activateWindow();
    }
}

void openViewer(launch2& editor)
{
    editor.closeWindow();
    launch3::shared().show();
}

void wireEditor(launch2& editor)
{
    editor.installMenuBar(programMenus());
    launch2* e = &editor;
    platform::MenuBar& menus = *editor.menuBar();
    menus.onChosen("AppleAboutTessellux", [] { about::createIndependent(); });
    menus.onChosen("FileSaveData", [e] { saveData(*e); });
    menus.onChosen("FileLoadData", [e] { loadData(*e); });
    menus.onChosen("FileExportPicture", [e] { exportPicture(*e, patternFromPlanes(sketch())); });
    menus.onChosen("EditCopyPicture", [] { copyPicture(patternFromPlanes(sketch())); });

    QObject::connect(e->quit, &QPushButton::clicked, e, &platform::quit);
    QObject::connect(e->Save, &QPushButton::clicked, e, [e] { saveData(*e); });
    QObject::connect(e->Load, &QPushButton::clicked, e, [e] { loadData(*e); });
    QObject::connect(e->insta, &QPushButton::clicked, e, [e] { autoweave(*e); });
    // Showing the dialog does not wait: the press returns at once.
    QObject::connect(e->clear, &QPushButton::clicked, e, [] { warning::shared(); });
    QObject::connect(e->aboutbutton, &QPushButton::clicked, e, &showAboutWindow);
    QObject::connect(e->view, &QPushButton::clicked, e, [e] { openViewer(*e); });
}

void wireViewer(launch3& viewer)
{
    viewer.installMenuBar(programMenus());
    launch3* v = &viewer;
    viewer.menuBar()->onChosen("FileExportPicture", [v] { exportPicture(*v, viewerPicture(*v)); });
    viewer.menuBar()->onChosen("EditCopyPicture", [v] { copyPicture(viewerPicture(*v)); });
}

}  // namespace

void wireProgram()
{
    launch2::onCreation(&wireEditor);
    launch3::onCreation(&wireViewer);
}

}  // namespace tessellux
