#pragma once

// What the tests of Save Data and Load Data share: a folder of their own for the program and
// the files, scripted file dialogs and a fresh editor, and the files read and written whole.

#include "editor/launch2.h"
#include "editorsupport.h"
#include "fileformat/drawingfile.h"
#include "files/filecommands.h"
#include "model/sketchstate.h"
#include "platform/files.h"
#include "servicesoverride.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <optional>

namespace tessellux::test {

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Component n of the planes in file order: red, green, blue of entry 0, then of entry 1...
inline std::int32_t& component(int n)
{
    SketchState& s = sketch();
    Plane& plane = n % 3 == 0 ? s.redPlane : n % 3 == 1 ? s.greenPlane : s.bluePlane;
    return plane[n / 3];
}

// Held by a test class from init() (start) to cleanup() (finish).
class FileCommandsFixture {
protected:
    void start()
    {
        folder.emplace();
        services.emplace().programFolder(folder->path()).fileDialogs(dialogs);
        platform::rememberDialogFolder({});
        dialogs = {};
        QVERIFY((editor = freshEditor()));
    }
    void finish() { services.reset(); }

    void save(const QString& path)
    {
        dialogs.answer = path;
        saveData(*editor);
    }
    void load(const QString& path)
    {
        dialogs.answer = path;
        loadData(*editor);
    }
    // Load Data's last step, whatever the load came to.
    void expectClosingSteps()
    {
        QVERIFY(penIsHome());
        QCOMPARE(ui(editor).horscroll->value(), 0);
        QCOMPARE(ui(editor).verscroll->value(), 0);
        QCOMPARE(ui(editor).redslider->value(), clampComponent(sketch().redPlane[0]));
        QCOMPARE(ui(editor).greenslider->value(), clampComponent(sketch().greenPlane[0]));
        QCOMPARE(ui(editor).blueslider->value(), clampComponent(sketch().bluePlane[0]));
        QVERIFY(ui(editor).leftmain->isHandlerRepaintPending());
    }
    static void fillPattern()
    {
        for (int n = 0; n < drawingFileLines; ++n) component(n) = (n * 13 + 5) % 256;
    }

    std::optional<QTemporaryDir> folder;
    ScriptedDialogs dialogs;
    std::optional<ServicesOverride> services;
    launch2* editor = nullptr;
};

}  // namespace tessellux::test
