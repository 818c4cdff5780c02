#pragma once

#include "model/sketchstate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessellux {

// A drawing file is 4917 lines: red, green and blue of each of the 1639 plane entries in
// ascending order, each a whole number 0 to 255 ending in CR LF.
inline constexpr int drawingFileLines = 3 * 1639;

// The three lines of one entry, each component clamped to 0..255 first.
std::string entryLines(int red, int green, int blue);

// A line as the reader turns it into a component: the lenient number, truncated.
std::int32_t componentFromLine(std::string_view line);

// Reads lines ended by CR, LF or CR LF, also when a CR ends one chunk and its LF starts the
// next. Past the end every line is empty. Memory stays bounded whatever the input: only the
// first lineLimit characters of a line are kept, and after byteLimit bytes the input is
// taken to have ended, so a device that never ends cannot hold the reader.
class LineReader {
public:
    // Fills the buffer and returns the bytes read; 0 or less means the end.
    using Source = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

    static constexpr std::size_t lineLimit = 4096;
    static constexpr std::size_t byteLimit = 16 * 1024 * 1024;

    explicit LineReader(Source source, std::size_t chunkSize = 16 * 1024);

    // Valid until the next call.
    std::string_view nextLine();

    // Reads the next line if it is one to nine plain digits and lies wholly in the buffer,
    // and gives its value; otherwise reads nothing and says so. Nearly every line of a drawing
    // is one, so this stays inline.
    bool nextPlainNumber(std::int32_t& value)
    {
        const char* buffer = buffer_.get();
        std::size_t at = position_;
        if (skipLineFeed_ && at < end_ && buffer[at] == '\n') ++at;
        const std::size_t first = at;
        std::int32_t number = 0;
        while (at < end_ && at - first < 9 && buffer[at] >= '0' && buffer[at] <= '9')
            number = number * 10 + (buffer[at++] - '0');
        if (at == first || at == end_ || (buffer[at] != '\r' && buffer[at] != '\n')) return false;
        skipLineFeed_ = buffer[at] == '\r';
        position_ = at + 1;
        value = number;
        return true;
    }

private:
    bool refill();
    std::string_view lineAcrossChunks();

    Source source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t chunkSize_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    std::size_t consumed_ = 0;
    bool ended_ = false;
    bool skipLineFeed_ = false;
    std::string line_;
};

// The next line as a component: the lenient number, truncated.
inline std::int32_t nextComponent(LineReader& reader)
{
    std::int32_t value;
    return reader.nextPlainNumber(value) ? value : componentFromLine(reader.nextLine());
}

// Sets every entry of the three planes from the first 4917 lines, however short the input;
// afterEachEntry runs once per plane index.
template <class AfterEachEntry>
void readDrawing(LineReader& reader, SketchState& state, AfterEachEntry afterEachEntry)
{
    for (int i = 0; i <= lastDot; ++i) {
        state.redPlane[i] = nextComponent(reader);
        state.greenPlane[i] = nextComponent(reader);
        state.bluePlane[i] = nextComponent(reader);
        afterEachEntry();
    }
}

// Hands the file's bytes to write one entry at a time; afterEachEntry runs after each.
void writeDrawing(const SketchState& state, const std::function<void(std::string_view)>& write,
                  const std::function<void()>& afterEachEntry);

}  // namespace tessellux
