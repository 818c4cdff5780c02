/*
 * Builds the About window, opens it as a separate or the shared instance, and answers its two
 * buttons. The constructor lays out the controls once, while opening() refills the address field,
 * whose text Go! passes on. Return, Enter and a close request all click OK!, so they too run
 * okPressed(), which closes the window before it sends the shared editor's pen home.
 */
#include "about.h"

#include "editor/launch2.h"
#include "platform/controls.h"
#include "platform/webaddress.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace tessellux {

const QString about::webAddress = QStringLiteral(TESSELLUX_HOMEPAGE_URL);

about::about()
    : SharedWindow(
          {.title = "About Tessellux!", .contentSize = {432, 343}, .kind = Kind::ModalDialog})
{
    setObjectName("about");
    QWidget* c = content();
    ok = platform::makeButton(c, "ok", {353, 43, 60, 20}, "OK!");
    ok->setDefault(true);
    gou = platform::makeButton(c, "gou", {27, 61, 35, 24}, "Go!");

    aboutfield2 = new QLineEdit(c);
    aboutfield2->setObjectName("aboutfield2");
    aboutfield2->setGeometry(94, 61, 242, 24);
    aboutfield2->setFont(platform::layoutFont());
    aboutfield2->setReadOnly(true);
    aboutfield2->setAccessibleName("Web address");
    // Base and text are set as a pair, so a dark desktop theme cannot put light text on the white
    // field.
    QPalette palette = aboutfield2->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    aboutfield2->setPalette(palette);

    // The default button: Return presses it wherever the focus is in this window.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* press = new QShortcut(QKeySequence(key), this);
        connect(press, &QShortcut::activated, ok, &QPushButton::click);
    }

    connect(gou, &QPushButton::clicked, this,
            [this] { platform::openWebAddress(aboutfield2->text()); });
    connect(ok, &QPushButton::clicked, this, &about::okPressed);
    onCloseRequest([this] { ok->click(); });
}

about& about::createIndependent()
{
    auto* window = new about;
    window->open();
    return *window;
}

about& about::showShared()
{
    // Has to be asked before shared(), after which an instance exists either way.
    const bool wasOpen = existing() != nullptr;
    about& window = shared();
    if (wasOpen) {
        window.show();
        window.raise();
        window.activateWindow();
    }
    return window;
}

void about::opening() { aboutfield2->setText(webAddress); }

void about::okPressed()
{
    closeWindow();
    launch2& editor = launch2::shared();
    editor.setPenBarsHome();
    editor.setPenDotHome();
}

}  // namespace tessellux
