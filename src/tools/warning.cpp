#include "warning.h"

#include "editor/launch2.h"
#include "model/sketchstate.h"
#include "platform/accessibility.h"
#include "platform/background.h"
#include "platform/controls.h"

#include <QLabel>
#include <QPushButton>

namespace tessellux {

const QString warning::text =
    "You are about to erase \rthe Tessellux edit window! \rClick \"cancel\" to stop!";

warning::warning()
    : SharedWindow({.title = "Warning!", .contentSize = {200, 105}, .kind = Kind::ModalDialog})
{
    setObjectName("warning");
    QWidget* c = content();
    cancel = platform::makeButton(c, "cancel", {28, 73, 60, 20}, "Cancel!");
    proceed = platform::makeButton(c, "proceed", {119, 73, 60, 20}, "Proceed");
    // The box starts 26 pixels above the content area, so the first line is never seen. The
    // label breaks lines at line feeds, the text at carriage returns.
    StaticText1 = platform::makeLabel(c, "StaticText1", {5, -26, 198, 96},
                                      QString(text).replace('\r', '\n'), Qt::black);
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText1->setWordWrap(true);
    // A reader hears only the lines the dialog shows, and as one sentence.
    StaticText1->setAccessibleName(platform::shownText(*StaticText1));

    connect(proceed, &QPushButton::clicked, this, &warning::proceedPressed);
    connect(cancel, &QPushButton::clicked, this, &warning::cancelPressed);
    onCloseRequest([this] { cancel->click(); });
}

void warning::proceedPressed()
{
    clearPlanes(sketch(), platform::refreshScreenIfFrameDue);
    bringEditorHome();
    closeWindow();
    platform::announce(&launch2::shared(), "Drawing cleared");
}

void warning::cancelPressed()
{
    bringEditorHome();
    closeWindow();
}

void warning::bringEditorHome()
{
    launch2& editor = launch2::shared();
    editor.bringPenHome();
    // Only a slider that changes below repaints the swatch; otherwise it stays black.
    editor.paintSwatch(packRgb(0, 0, 0));
    editor.askForGridRepaint();
    editor.setPenBarsHome();
    editor.loadSlidersFromDot(0);
}

}  // namespace tessellux
