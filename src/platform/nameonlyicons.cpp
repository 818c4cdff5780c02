/*
 * Answers a file model's questions about icons and type names without opening the files listed.
 * The icons are fetched from the application's style once, at construction, and later lookups only
 * hand them out. Type names other than those for drives and folders come from the MIME patterns
 * that match the file's name.
 */
#include "nameonlyicons.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>

namespace tessellux::platform {

namespace {

class NameOnlyIcons : public QAbstractFileIconProvider {
public:
    NameOnlyIcons()
        // The icons are made here, since the model asks for them from its own thread too.
        : folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
          file_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
          link_(QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon)),
          folderLink_(QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon)),
          drive_(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)),
          computer_(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)),
          desktop_(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon)),
          trash_(QApplication::style()->standardIcon(QStyle::SP_TrashIcon)),
          network_(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon))
    {
        // A folder's own icon would be read from a file inside it.
        setOptions(DontUseCustomDirectoryIcons);
    }

    QIcon icon(IconType type) const override
    {
        switch (type) {
            case Computer: return computer_;
            case Desktop: return desktop_;
            case Trashcan: return trash_;
            case Network: return network_;
            case Drive: return drive_;
            case Folder: return folder_;
            case File: return file_;
        }
        // Reached only by a value that is none of the enumerators above.
        return file_;
    }

    QIcon icon(const QFileInfo& info) const override
    {
        // The root is a folder too, so it has to be tested first.
        if (info.isRoot()) return drive_;
        // isDir() follows links: a link to a folder gets the folder link icon, while a link whose
        // target is gone falls through to the file link icon.
        if (info.isDir()) return info.isSymLink() ? folderLink_ : folder_;
        return info.isSymLink() ? link_ : file_;
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot()) return QStringLiteral("Drive");
        if (info.isDir()) return QStringLiteral("Folder");
        // Matched against the name's patterns only: no byte of the file is read.
        const QList<QMimeType> byName = mimes_.mimeTypesForFileName(info.fileName());
        if (byName.isEmpty()) return QStringLiteral("File");
        const QMimeType& mime = byName.first();
        // A type that has no description is shown by its MIME name, which has the form text/plain.
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase mimes_;
    QIcon folder_, file_, link_, folderLink_, drive_, computer_, desktop_, trash_, network_;
};

}  // namespace

QAbstractFileIconProvider& nameOnlyIcons()
{
    // Built on the first call, which must come after the QApplication exists, since the
    // constructor takes the icons from its style.
    static NameOnlyIcons icons;
    return icons;
}

}  // namespace tessellux::platform
