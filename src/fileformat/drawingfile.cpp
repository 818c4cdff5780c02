/*
 * Writes a drawing as text, three lines per dot in the order red, green, blue, and reads such
 * numbers back. LineReader pulls chunks from its source and feeds each piece of a line straight to
 * a NumberScanner, so a line may span chunks and is never gathered whole. CR, LF and CR LF each
 * end a line.
 */
#include "drawingfile.h"

#include "model/conversions.h"
#include "model/numberscanner.h"
#include "model/sketchstate.h"

#include <algorithm>
#include <cstring>

namespace tessellux {

std::string entryLines(int red, int green, int blue)
{
    std::string lines;
    for (int component : {red, green, blue}) {
        lines += numberToText(clampComponent(component));
        lines += "\r\n";
    }
    return lines;
}

std::int32_t componentFromLine(std::string_view line) { return truncateToInt(textToNumber(line)); }

LineReader::LineReader(Source source, std::size_t chunkSize)
    : source_(std::move(source)), buffer_(new char[chunkSize]), chunkSize_(chunkSize)
{
}

namespace {

// Most lines are short, and a byte loop finds their end soonest; a long one is left to memchr.
const char* lineEnd(const char* from, const char* stop)
{
    const char* near = from + std::min<std::ptrdiff_t>(stop - from, 64);
    for (; from != near; ++from)
        if (*from == '\r' || *from == '\n') return from;
    if (from == stop) return stop;
    // The search for CR stops at the LF found, so the earlier of the two wins: with CR at offset
    // 100 and LF at 101, the result is 100.
    const void* lineFeed = std::memchr(from, '\n', std::size_t(stop - from));
    const char* end = lineFeed ? static_cast<const char*>(lineFeed) : stop;
    const void* carriageReturn = std::memchr(from, '\r', std::size_t(end - from));
    return carriageReturn ? static_cast<const char*>(carriageReturn) : end;
}

}  // namespace

// Overwrites the buffer, so it is called only once position_ has reached end_. The end is final:
// after it the source is not asked again. Reaching byteLimit ends the input like an empty read,
// with failed_ left false; a negative count sets it.
bool LineReader::refill()
{
    if (ended_) return false;
    const std::size_t wanted = std::min(chunkSize_, byteLimit - consumed_);
    const std::ptrdiff_t got = wanted == 0 ? 0 : source_(buffer_.get(), wanted);
    if (got <= 0) {
        ended_ = true;
        failed_ = got < 0;
        return false;
    }
    consumed_ += std::size_t(got);
    position_ = 0;
    end_ = std::size_t(got);
    return true;
}

std::int32_t LineReader::componentOfAnyLine()
{
    NumberScanner number;
    for (;;) {
        if (position_ == end_ && !refill()) break;
        // A CR may be the last byte of a chunk, so its LF is dropped on the next call. With chunks
        // "12\r" and "\n34\r\n", the first call stops after the CR and the second skips the LF
        // before reading 34.
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (buffer_[position_] == '\n') {
                ++position_;
                continue;
            }
        }
        const char* start = buffer_.get() + position_;
        const char* stop = buffer_.get() + end_;
        const char* end = lineEnd(start, stop);
        number.feed({start, std::size_t(end - start)});
        position_ = std::size_t(end - buffer_.get());
        // Without a line end in this chunk the loop refills, and number keeps what it has been
        // fed.
        if (end != stop) {
            skipLineFeed_ = *end == '\r';
            ++position_;
            break;
        }
    }
    return truncateToInt(number.value());
}

void writeDrawing(const SketchState& state, const std::function<void(std::string_view)>& write,
                  const std::function<void()>& afterEachEntry)
{
    for (int i = 0; i <= lastDot; ++i) {
        write(entryLines(state.redPlane[i], state.greenPlane[i], state.bluePlane[i]));
        afterEachEntry();
    }
}

}  // namespace tessellux
