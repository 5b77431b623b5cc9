// A splitter bar's record and the arithmetic of its drag, apart from any window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "window/controls.h"

namespace quippet {

// What a bar moves and how far it may go.
struct SplitterSpec {
    std::int32_t vertical = 0;  // non-zero: moves left and right, changing widths
    std::int32_t minX = 0;      // smallest left edge of a vertical bar
    std::int32_t minY = 0;      // smallest top edge of a horizontal bar
    std::int32_t maxX = 0;      // right limit of a vertical bar; 0: the parent's client width
    std::int32_t maxY = 0;      // lower limit of a horizontal bar; 0: the parent's client height
    // Windows left of or above the bar, and right of or below it.
    std::array<std::optional<Control>, 3> first{};
    std::array<std::optional<Control>, 3> second{};
};

inline constexpr int kSplitterThickness = 4;

// The positions a bar's leading edge may take: lowest .. highest.
struct SplitRange {
    int lowest = 0;
    int highest = 0;
    friend constexpr bool operator==(const SplitRange&, const SplitRange&) = default;
};

// The range of a bar whose parent's client area is `parentExtent` long along
// the bar's axis; a limit of 0 stands for that extent. The bar stays wholly
// inside, short of the limit.
SplitRange RangeOf(const SplitterSpec& record, int parentExtent);

// Where the bar's edge goes when the pointer, pressed at `pressedAt` over a
// bar whose edge was at `barAtPress`, is now at `pointer`: it follows the
// pointer and stops at the range's ends.
int DraggedBarPosition(int barAtPress, int pressedAt, int pointer, SplitRange range);

}  // namespace quippet
