#include "filecommands.h"

#include "editor/launch2.h"
#include "files/drawingfile.h"
#include "model/sketchstate.h"
#include "platform/background.h"
#include "platform/files.h"

#include <QDir>
#include <QSaveFile>

namespace tessellux {

namespace {

// The old file is replaced only once the whole new one is written; a failure says so.
void writeDrawing(launch2& editor, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        platform::fileDialogs().reportSaveFailure(&editor, path, file.errorString());
        return;
    }
    const SketchState& s = sketch();
    for (int i = 0; i <= lastDot; ++i) {
        const std::string lines = entryLines(s.redPlane[i], s.greenPlane[i], s.bluePlane[i]);
        file.write(lines.data(), qint64(lines.size()));
        platform::yieldToBackground();
    }
    if (!file.commit()) platform::fileDialogs().reportSaveFailure(&editor, path, file.errorString());
}

void readDrawing(platform::InputFile& file)
{
    LineReader reader([&file](char* buffer, std::size_t size) { return file.read(buffer, size); });
    SketchState& s = sketch();
    for (int i = 0; i <= lastDot; ++i) {
        s.redPlane[i] = componentFromLine(reader.nextLine());
        s.greenPlane[i] = componentFromLine(reader.nextLine());
        s.bluePlane[i] = componentFromLine(reader.nextLine());
        platform::yieldToBackground();
    }
}

}  // namespace

void saveData(launch2& editor)
{
    QDir().mkdir(QDir(platform::programFolder()).filePath("Data"));
    if (const std::optional<QString> path = platform::fileDialogs().saveLocation(&editor, "Data"))
        writeDrawing(editor, *path);

    editor.askForGridRepaint(-219);
    editor.setPenBarsHome();
    sketch().dotIndex = 0;
}

void loadData(launch2& editor)
{
    if (const std::optional<QString> path = platform::fileDialogs().openLocation(&editor)) {
        if (const std::unique_ptr<platform::InputFile> file = platform::InputFile::open(*path))
            readDrawing(*file);
    }

    SketchState& s = sketch();
    s.penX = 0;
    s.penY = 0;
    editor.fillDot(s.penX, s.penY, penMarkerColor);
    s.dotIndex = 0;
    editor.setPenBarsHome();
    editor.askForGridRepaint();
    editor.loadSlidersFromDot(s.dotIndex);
}

}  // namespace tessellux
