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
    : source_(std::move(source)), buffer_(chunkSize, '\0'), chunkSize_(chunkSize)
{
    line_.reserve(lineLimit);
}

bool LineReader::refill()
{
    if (ended_) return false;
    const std::size_t wanted = std::min(chunkSize_, byteLimit - consumed_);
    const std::ptrdiff_t got = wanted == 0 ? 0 : source_(buffer_.data(), wanted);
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
    line_.clear();
    for (;;) {
        if (position_ == end_ && !refill()) return line_;
        const char c = buffer_[position_++];
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (c == '\n') continue;
        }
        if (c == '\r') {
            skipLineFeed_ = true;
            return line_;
        }
        if (c == '\n') return line_;
        if (line_.size() < lineLimit) line_ += c;
    }
}

void readDrawing(LineReader& reader, SketchState& state, const std::function<void()>& afterEachEntry)
{
    for (int i = 0; i <= lastDot; ++i) {
        state.redPlane[i] = componentFromLine(reader.nextLine());
        state.greenPlane[i] = componentFromLine(reader.nextLine());
        state.bluePlane[i] = componentFromLine(reader.nextLine());
        afterEachEntry();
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
