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
void saveTo(launch2& editor, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        platform::fileDialogs().reportSaveFailure(&editor, path, file.errorString());
        return;
    }
    writeDrawing(
        sketch(),
        [&file](std::string_view lines) { file.write(lines.data(), qint64(lines.size())); },
        platform::yieldToBackground);
    if (!file.commit())
        platform::fileDialogs().reportSaveFailure(&editor, path, file.errorString());
}

void loadFrom(platform::InputFile& file)
{
    LineReader reader([&file](char* buffer, std::size_t size) { return file.read(buffer, size); });
    readDrawing(reader, sketch(), [] { platform::yieldToBackground(); });
}

}  // namespace

void saveData(launch2& editor)
{
    QDir().mkdir(QDir(platform::programFolder()).filePath("Data"));
    if (const std::optional<QString> path = platform::fileDialogs().saveLocation(&editor, "Data"))
        saveTo(editor, *path);

    editor.askForGridRepaint();
    editor.setPenBarsHome();
    sketch().dotIndex = 0;
}

void loadData(launch2& editor)
{
    if (const std::optional<QString> path = platform::fileDialogs().openLocation(&editor)) {
        if (const std::unique_ptr<platform::InputFile> file = platform::InputFile::open(*path))
            loadFrom(*file);
    }

    editor.bringPenHome();
    editor.setPenBarsHome();
    editor.askForGridRepaint();
    editor.loadSlidersFromDot(0);
}

}  // namespace tessellux
