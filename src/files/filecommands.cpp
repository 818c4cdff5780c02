#include "filecommands.h"

#include "editor/launch2.h"
#include "fileformat/drawingfile.h"
#include "model/sketchstate.h"
#include "platform/accessibility.h"
#include "platform/background.h"
#include "platform/files.h"
#include "platform/replacefile.h"

#include <QDir>

#include <string>

namespace tessellux {

namespace {

// The drawing file type has no extension, so the dialogs list every file.
const QString drawingFileType = QStringLiteral("text (*)");
const QString saveTitle = QStringLiteral("Save Data");
const QString loadTitle = QStringLiteral("Load Data");

QString saveFailureMessage(const QString& path, const platform::WriteFailure& failure)
{
    return QString("The drawing was not saved to \"%1\".\n\n%2\n\n%3")
        .arg(path, failure.reason, platform::outcomeForOldFile(failure));
}

// The whole file is made first: it is then written in one go, whichever way it is put in place.
void saveTo(launch2& editor, const QString& path)
{
    std::string bytes;
    bytes.reserve(std::size_t(drawingFileLines) * 5);
    writeDrawing(
        sketch(), [&bytes](std::string_view lines) { bytes.append(lines); },
        platform::refreshScreenIfFrameDue);
    if (const std::optional<platform::WriteFailure> failure = platform::replaceFileContents(
            path, QByteArrayView(bytes.data(), qsizetype(bytes.size()))))
        platform::fileDialogs().showFailure(&editor, saveTitle, saveFailureMessage(path, *failure));
    else
        platform::announce(&editor, "Saved to " + QDir::toNativeSeparators(path));
}

// Reads into a copy, so that a file that fails part way or is cancelled leaves the drawing as
// it was. Returns why it failed, or nothing.
std::optional<QString> loadFrom(const QString& path)
{
    const platform::OpenedInput opened = platform::InputFile::open(path);
    if (!opened.file) return opened.cancelled ? std::nullopt : std::optional(opened.failure);
    platform::InputFile& file = *opened.file;
    LineReader reader([&file](char* buffer, std::size_t size) { return file.read(buffer, size); });
    // Kept between loads, since a read fills it whole: clearing it each time would cost as
    // much again as copying it to the planes.
    static SketchState read;
    readDrawing(reader, read, [] { platform::refreshScreenIfFrameDue(); });
    // A cancelled load leaves the drawing as it was, and needs no message.
    if (reader.failed()) return file.cancelled() ? std::nullopt : std::optional(file.failure());
    SketchState& s = sketch();
    s.redPlane = read.redPlane;
    s.greenPlane = read.greenPlane;
    s.bluePlane = read.bluePlane;
    return std::nullopt;
}

void reportLoadFailure(launch2& editor, const QString& path, const QString& reason)
{
    platform::fileDialogs().showFailure(
        &editor, loadTitle,
        QString("The drawing was not loaded from \"%1\": %2. The drawing is unchanged.")
            .arg(path, reason));
}

}  // namespace

void saveData(launch2& editor)
{
    // Beside a program run from its build or a copy of its own; never in a system folder.
    if (!platform::isInstalledFolder(platform::programFolder()))
        QDir().mkdir(QDir(platform::programFolder()).filePath("Data"));
    const platform::SaveDialog dialog{.title = saveTitle,
                                      .filter = drawingFileType,
                                      .folder = platform::dialogFolder(),
                                      .proposedName = "Data"};
    if (const std::optional<QString> path = platform::fileDialogs().saveLocation(&editor, dialog)) {
        platform::rememberDialogFolder(*path);
        saveTo(editor, *path);
    }

    editor.askForGridRepaint();
    editor.setPenBarsHome();
    editor.setPenDotHome();
}

void loadData(launch2& editor)
{
    const platform::OpenDialog dialog{
        .title = loadTitle, .filter = drawingFileType, .folder = platform::dialogFolder()};
    if (const std::optional<QString> path = platform::fileDialogs().openLocation(&editor, dialog)) {
        platform::rememberDialogFolder(*path);
        if (const std::optional<QString> failure = loadFrom(*path))
            reportLoadFailure(editor, *path, *failure);
        else
            platform::announce(&editor, "Loaded from " + QDir::toNativeSeparators(*path));
    }

    editor.bringPenHome();
    editor.setPenBarsHome();
    editor.askForGridRepaint();
    editor.loadSlidersFromDot(0);
}

}  // namespace tessellux
