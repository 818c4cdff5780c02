/*
 * Turns the three colour planes into text lines and cuts an incoming byte stream back into lines.
 * The reader has one buffer: refill() overwrites it from the source, nextLine() cuts a line out of
 * it when the line end is already there, and lineAcrossChunks() collects a line that runs on into
 * further chunks. All three share position_ and end_, the unread stretch of the buffer, and the
 * two line methods pass skipLineFeed_ from one line to the next.
 */
#include "drawingfile.h"

#include "model/conversions.h"
#include "model/sketchstate.h"

#include <algorithm>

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

// Overwrites the buffer from its start, so it may run only once position_ has reached end_.
bool LineReader::refill()
{
    if (ended_) return false;
    // The last read shrinks to what byteLimit still allows; at 0 the source is not asked at all.
    const std::size_t wanted = std::min(chunkSize_, byteLimit - consumed_);
    const std::ptrdiff_t got = wanted == 0 ? 0 : source_(buffer_.get(), wanted);
    if (got <= 0) {
        ended_ = true;
        return false;
    }
    consumed_ += std::size_t(got);
    position_ = 0;
    end_ = std::size_t(got);
    return true;
}

std::string_view LineReader::nextLine()
{
    // The usual case: the whole line, and its end, lie in the buffer.
    std::size_t from = position_;
    // After "12" CR the flag is set, so the LF is stepped over here and does not count as an empty
    // line.
    if (skipLineFeed_ && from < end_ && buffer_[from] == '\n') ++from;
    const char* start = buffer_.get() + from;
    const char* stop = buffer_.get() + end_;
    const char* lineEnd = start;
    while (lineEnd < stop && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
    if (lineEnd < stop) {
        skipLineFeed_ = *lineEnd == '\r';
        position_ = std::size_t(lineEnd - buffer_.get()) + 1;
        return {start, std::min(std::size_t(lineEnd - start), lineLimit)};
    }
    // Neither position_ nor the flag has changed yet, so the slow path starts again at the same
    // byte.
    return lineAcrossChunks();
}

std::string_view LineReader::lineAcrossChunks()
{
    line_.clear();
    bool spans = false;
    for (;;) {
        // At the end of input this gives a last line that had no line end, or an empty one.
        if (position_ == end_ && !refill()) return line_;
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            // The LF can be the chunk's last byte; the line itself then starts in the next chunk.
            if (buffer_[position_] == '\n' && ++position_ == end_) continue;
        }
        const char* start = buffer_.get() + position_;
        const char* stop = buffer_.get() + end_;
        const char* lineEnd = start;
        while (lineEnd != stop && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
        const std::size_t length = std::size_t(lineEnd - start);
        position_ += length;
        if (lineEnd == stop) {
            // The line goes on in the next chunk: keep what fits of it.
            line_.append(start, std::min(length, lineLimit - std::min(lineLimit, line_.size())));
            spans = true;
            continue;
        }
        skipLineFeed_ = *lineEnd == '\r';
        ++position_;
        if (!spans) return {start, std::min(length, lineLimit)};
        // The inner min keeps the subtraction from wrapping below zero.
        line_.append(start, std::min(length, lineLimit - std::min(lineLimit, line_.size())));
        return line_;
    }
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
