// The arithmetic of a splitter drag.
#include "window/splitter.h"

#include <algorithm>

namespace quippet {

SplitRange RangeOf(const SplitterSpec& spec, int parentExtent) {
    const bool vertical = spec.vertical != 0;
    const int limit = vertical ? spec.maxX : spec.maxY;
    const int lowest = vertical ? spec.minX : spec.minY;
    // The bar's edge must stay below the limit less the bar itself.
    const int highest = (limit == 0 ? parentExtent : limit) - kSplitterThickness - 1;
    return {lowest, std::max(lowest, highest)};
}

int DraggedBarPosition(int barAtPress, int pressedAt, int pointer, SplitRange range) {
    return std::clamp(barAtPress + pointer - pressedAt, range.lowest, range.highest);
}

}  // namespace quippet
