// Where a window restored from saved settings goes so that the user can see it.
#pragma once

#include "window/controls.h"

namespace quippet {

// The saved rectangle as it is when it meets the work area; otherwise moved
// the least way into it, as large as saved but no larger than the work area
// (an empty size becomes the work area's). An empty work area (not known)
// leaves the rectangle as it is.
Rect OntoWorkArea(const Rect& saved, const Rect& workArea);

}  // namespace quippet
