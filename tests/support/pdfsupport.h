#pragma once

// Reading a printed PDF back as pixels, with pdftoppm from poppler-utils.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

namespace tessellux::test {

// The PDF's first page as pdftoppm draws it at two pixels a point; null if it could not.
inline QImage pdfPage(const QString& pdf)
{
    QTemporaryDir folder;
    QProcess render;
    render.start("pdftoppm", {"-r", "144", "-png", "-singlefile", pdf, folder.filePath("page")});
    if (!render.waitForFinished(60000) || render.exitCode() != 0) return {};
    return QImage(folder.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that is not white.
inline QRect inkedArea(const QImage& page)
{
    QRect inked;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xffffffu) != 0xffffffu) inked |= QRect(x, y, 1, 1);
    return inked;
}

}  // namespace tessellux::test
