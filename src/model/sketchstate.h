#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace tessellux {

inline constexpr int dotSize = 5;
inline constexpr int gridSide = 40;
// One more than a row holds: index c + 41 r leaves every 41st entry without a dot.
inline constexpr int rowStride = 41;
inline constexpr int lastDot = 1638;
inline constexpr int planeSize = lastDot + 1;
// Largest pen coordinate: the left or top edge of the last column or row.
inline constexpr int lastPenPosition = (gridSide - 1) * dotSize;

// A packed 24-bit colour, red * 65536 + green * 256 + blue.
using Rgb = std::uint32_t;

inline constexpr int clampComponent(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

inline constexpr Rgb packRgb(int red, int green, int blue)
{
    return Rgb(clampComponent(red)) << 16 | Rgb(clampComponent(green)) << 8 |
           Rgb(clampComponent(blue));
}

inline constexpr Rgb penMarkerColor = packRgb(255, 0, 0);

// A colour plane. An index outside 0..lastDot is a program error, so it stops the program
// rather than touching memory that is not the plane's.
class Plane {
public:
    std::int32_t& operator[](int i) { return values_[checked(i)]; }
    std::int32_t operator[](int i) const { return values_[checked(i)]; }
    void fill(std::int32_t value) { values_.fill(value); }

private:
    static std::size_t checked(int i)
    {
        if (i < 0 || i > lastDot) std::abort();
        return std::size_t(i);
    }
    std::array<std::int32_t, planeSize> values_{};
};

// The one store of the drawing. The pen fields double as the cursor of the loops that
// paint a whole canvas dot by dot. The pen is written only through verbs named for what they
// do: the walk's below, and the editor's pen handlers.
struct SketchState {
    std::int32_t penX = 0;
    std::int32_t penY = 0;
    Plane redPlane;
    std::int32_t dotIndex = 0;
    Plane bluePlane;
    Plane greenPlane;
};

namespace detail {
inline SketchState* sketchStore = nullptr;
}

// Created at start-up before any window, released when the program ends; creating it again
// starts a fresh, black drawing.
void createSketchState();
void releaseSketchState();

inline SketchState& sketch() { return *detail::sketchStore; }

int dotIndexAt(int x, int y);

// A pen bar's value moved onto the 5-pixel grid by its decimal text: a last digit other than 0
// or 5 becomes 0, so 17 gives 10, not the nearer 15. The bars step by 5, so only a dragged
// thumb leaves the grid.
int snappedPenValue(int value);

// How the loops that paint a whole canvas walk the pen fields as their cursor: a step along
// the row, and where a row that ran off the canvas starts again.
struct Walk {
    int columnStep;
    int rowStep;
    int rowStart;
};

inline constexpr Walk forwardWalk{dotSize, dotSize, 0};

// The top-left pixel of a dot's 5 by 5 square on a canvas.
struct DotCorner {
    int x;
    int y;
};

// Puts the walk's cursor on the corner where the walk starts.
inline void startWalk(SketchState& s, int x, int y)
{
    s.penX = x;
    s.penY = y;
}

// The corner to paint dot `dot` at, the walk's next, which becomes the pen's dot; the cursor
// moves on. Past the end of a row the cursor drops to the start of the next one without
// advancing, so the next dot covers it.
inline DotCorner stepWalk(SketchState& s, const Walk& walk, int dot)
{
    s.dotIndex = dot;
    const bool wraps = walk.columnStep < 0 ? s.penX < 0 : s.penX > lastPenPosition;
    if (wraps) {
        s.penY += walk.rowStep;
        s.penX = walk.rowStart;
        return {s.penX, s.penY};
    }
    const DotCorner at{s.penX, s.penY};
    s.penX += walk.columnStep;
    return at;
}

// The pen fields to (0, 0), where a walk leaves them and the editor opens with them; the dot
// index stays.
inline void setPenFieldsHome(SketchState& s)
{
    s.penX = 0;
    s.penY = 0;
}

// Sets every entry of the three planes to 0; afterEachEntry runs once per plane index.
template <class AfterEachEntry>
void clearPlanes(SketchState& s, AfterEachEntry afterEachEntry)
{
    for (int i = 0; i <= lastDot; ++i) {
        s.redPlane[i] = 0;
        s.bluePlane[i] = 0;
        s.greenPlane[i] = 0;
        afterEachEntry();
    }
}

inline Rgb dotColor(int i)
{
    const SketchState& s = sketch();
    return packRgb(s.redPlane[i], s.greenPlane[i], s.bluePlane[i]);
}

inline bool penIsHome()
{
    const SketchState& s = sketch();
    return s.penX == 0 && s.penY == 0 && s.dotIndex == 0;
}

}  // namespace tessellux
