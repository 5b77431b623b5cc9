// The arithmetic of a splitter drag.
#include "window/splitter.h"

#include <algorithm>

namespace quippet {

SplitRange RangeOf(const SplitterSpec& record, int parentExtent) {
    const bool vertical = record.vertical != 0;
    const int limit = vertical ? record.maxX : record.maxY;
    const int lowest = vertical ? record.minX : record.minY;
    // The bar's edge must stay below the limit less the bar itself.
    const int highest = (limit == 0 ? parentExtent : limit) - kSplitterThickness - 1;
    return {lowest, std::max(lowest, highest)};
}

int DraggedBarPosition(int barAtPress, int pressedAt, int pointer, SplitRange range) {
    return std::clamp(barAtPress + pointer - pressedAt, range.lowest, range.highest);
}

}  // namespace quippet
