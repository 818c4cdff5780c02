// Build tool: writes PNG images out as C++ arrays of premultiplied ARGB pixels, so that the
// program shows its icon without decoding a PNG at start-up.
//   iconpixels <output.cpp> <header> <name> <image.png>...

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <output.cpp> <header> <name> <image.png>...\n", argv[0]);
        return 2;
    }
    QString text;
    QTextStream out(&text);
    out << "// Written by iconpixels from";
    for (int i = 4; i < argc; ++i) out << ' ' << QFileInfo(argv[i]).fileName();
    out << "; do not edit.\n#include \"" << argv[2] << "\"\n\nnamespace {\n";
    for (int i = 4; i < argc; ++i) {
        const int n = i - 4;
        const QImage image =
            QImage(argv[i], "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            std::fprintf(stderr, "iconpixels: cannot read %s\n", argv[i]);
            return 1;
        }
        out << "const unsigned pixels" << n << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const unsigned*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out << ((x % 8) ? " " : "\n   ") << "0x" << Qt::hex << row[x] << Qt::dec << "u,";
        }
        out << "\n};\n";
        out << "constexpr tessellux::platform::IconPixels image" << n << "{" << image.width()
            << ", " << image.height() << ", pixels" << n << "};\n";
    }
    out << "const tessellux::platform::IconPixels images[] = {";
    for (int i = 4; i < argc; ++i) out << "image" << i - 4 << (i + 1 < argc ? ", " : "");
    out << "};\n}  // namespace\n\nnamespace tessellux {\nextern const std::span<const "
           "platform::IconPixels> "
        << argv[3] << "(images);\n}\n";
    out.flush();
    QFile file(argv[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size()) {
        std::fprintf(stderr, "iconpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
