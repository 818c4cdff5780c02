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

// A whole line as the reader turns it into a component: the lenient number, truncated.
std::int32_t componentFromLine(std::string_view line);

// Reads the lines of a text, each as a component, from a source that delivers it in pieces.
// Lines end at CR, LF or CR LF, also when a CR ends one piece and its LF starts the next.
// A line of any length reads as the whole line would; memory stays bounded, since only what
// can still change the number is kept. After byteLimit bytes the input is taken to have
// ended, so a device that never ends cannot hold the reader. Past the end every line reads
// as empty; after the source failed too, and failed() says so.
class LineReader {
public:
    // Fills the buffer and returns the bytes read: 0 at the end, below 0 when reading failed.
    using Source = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

    // Some 17,000 drawing files: more than any file a person makes, a pipe or a device still
    // ends within a second or so.
    static constexpr std::size_t byteLimit = 256 * 1024 * 1024;

    explicit LineReader(Source source, std::size_t chunkSize = 32 * 1024);

    // The next line as a component: the lenient number, truncated.
    std::int32_t nextComponent()
    {
        std::int32_t value;
        return nextPlainNumber(value) ? value : componentOfAnyLine();
    }

    bool failed() const { return failed_; }

private:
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

    std::int32_t componentOfAnyLine();
    bool refill();

    Source source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t chunkSize_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    std::size_t consumed_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool skipLineFeed_ = false;
};

// Sets every entry of the three planes from the first 4917 lines, however short the input;
// afterEachEntry runs once per plane index.
template <class AfterEachEntry>
void readDrawing(LineReader& reader, SketchState& state, AfterEachEntry afterEachEntry)
{
    for (int i = 0; i <= lastDot; ++i) {
        state.redPlane[i] = reader.nextComponent();
        state.greenPlane[i] = reader.nextComponent();
        state.bluePlane[i] = reader.nextComponent();
        afterEachEntry();
    }
}

// Hands the file's bytes to write one entry at a time; afterEachEntry runs after each.
void writeDrawing(const SketchState& state, const std::function<void(std::string_view)>& write,
                  const std::function<void()>& afterEachEntry);

}  // namespace tessellux
