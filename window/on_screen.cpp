#include "window/on_screen.h"

#include <algorithm>
#include <cstdint>

namespace quippet {

namespace {

// One axis of a rectangle, wide enough for any two ints added.
struct Span {
    std::int64_t start;
    std::int64_t length;
    std::int64_t End() const { return start + length; }
};

bool Overlap(const Span& a, const Span& b) {
    return a.length > 0 && a.start < b.End() && b.start < a.End();
}

// The span moved the least way into the area, and no longer than it.
Span Into(const Span& saved, const Span& area) {
    const std::int64_t length =
        saved.length > 0 ? std::min(saved.length, area.length) : area.length;
    return {std::clamp(saved.start, area.start, area.End() - length), length};
}

}  // namespace

Rect OntoWorkArea(const Rect& saved, const Rect& workArea) {
    const Span across{saved.left, saved.width};
    const Span down{saved.top, saved.height};
    const Span areaAcross{workArea.left, workArea.width};
    const Span areaDown{workArea.top, workArea.height};
    if (areaAcross.length <= 0 || areaDown.length <= 0 ||
        (Overlap(across, areaAcross) && Overlap(down, areaDown))) {
        return saved;
    }
    const Span x = Into(across, areaAcross);
    const Span y = Into(down, areaDown);
    // Every value lies within the work area's ints.
    return {static_cast<int>(x.start), static_cast<int>(y.start), static_cast<int>(x.length),
            static_cast<int>(y.length)};
}

}  // namespace quippet
