// libFuzzer target over the drawing-file reader and the lenient number reader. Beyond
// surviving any input it checks properties: the same bytes always give the same planes,
// whatever pieces they arrive in, and each the planes that the whole lines give read one by
// one; a text fed in pieces reads as the slow reference reads it whole; and writing what was
// read and reading that back gives the planes clamped to 0..255.

#include "fileformat/drawingfile.h"
#include "model/conversions.h"
#include "model/numberscanner.h"
#include "model/sketchstate.h"
#include "wholetextnumber.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace tessellux;

namespace {

void require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

std::unique_ptr<SketchState> read(std::string_view bytes, std::size_t chunk)
{
    std::size_t offset = 0;
    LineReader reader(
        [&](char* buffer, std::size_t size) {
            const std::size_t n = std::min({size, chunk, bytes.size() - offset});
            std::copy_n(bytes.data() + offset, n, buffer);
            offset += n;
            return std::ptrdiff_t(n);
        },
        chunk);
    auto state = std::make_unique<SketchState>();
    readDrawing(reader, *state, [] {});
    return state;
}

// The planes from the first 4917 lines, each read whole.
std::unique_ptr<SketchState> readWholeLines(std::string_view bytes)
{
    auto state = std::make_unique<SketchState>();
    std::size_t at = 0;
    for (int n = 0; n < drawingFileLines; ++n) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const std::int32_t value =
            at < bytes.size() ? componentFromLine(bytes.substr(at, end - at)) : 0;
        Plane& plane = n % 3 == 0   ? state->redPlane
                       : n % 3 == 1 ? state->greenPlane
                                    : state->bluePlane;
        plane[n / 3] = value;
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        at = std::min(end + 1, bytes.size() + 1);
    }
    return state;
}

bool samePlanes(const SketchState& a, const SketchState& b)
{
    for (int i = 0; i <= lastDot; ++i) {
        if (a.redPlane[i] != b.redPlane[i] || a.greenPlane[i] != b.greenPlane[i] ||
            a.bluePlane[i] != b.bluePlane[i])
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const double number = test::wholeTextNumber(bytes);
    require(number == number, "a text read as NaN");
    truncateToInt(number);
    NumberScanner scanner;
    for (std::size_t at = 0; at < size; at += 7) scanner.feed(bytes.substr(at, 7));
    require(scanner.value() == number, "a text fed in pieces read as another number");

    // The first byte picks a small chunk size, so CR LF pairs fall across chunk ends.
    const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 61;
    const auto whole = read(bytes, 64 * 1024);
    const auto pieces = read(bytes, chunk);
    require(samePlanes(*whole, *pieces), "the same bytes read in pieces gave other planes");
    require(samePlanes(*whole, *readWholeLines(bytes)),
            "the reader gave other planes than the whole lines do");

    std::string written;
    writeDrawing(
        *whole, [&](std::string_view lines) { written += lines; }, [] {});
    require(std::count(written.begin(), written.end(), '\n') == drawingFileLines,
            "a written drawing is not 4917 lines");
    const auto reread = read(written, 64 * 1024);
    SketchState clamped = *whole;
    for (int i = 0; i <= lastDot; ++i) {
        clamped.redPlane[i] = clampComponent(clamped.redPlane[i]);
        clamped.greenPlane[i] = clampComponent(clamped.greenPlane[i]);
        clamped.bluePlane[i] = clampComponent(clamped.bluePlane[i]);
    }
    require(samePlanes(*reread, clamped),
            "writing and reading back did not give the clamped planes");
    return 0;
}
