// The mouse-over hints a program registers with its tooltip controls ("tooltips_class32"
// top-level windows of its process), read from the tooltips themselves.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/window.h"

namespace quippet::driver {

struct Hint {
    Window tooltip;
    // The tool: the control's window when the tool is identified by its handle
    // (TTF_IDISHWND), otherwise the window that owns the tool's rectangle.
    Window tool;
    UINT flags = 0;
    std::string text;
};

// Every tool of every tooltip of process `processId`.
std::vector<Hint> HintsOf(DWORD processId);

// The hint registered for `control`, or nothing when it has none.
std::optional<std::string> HintOf(const Window& control);

}  // namespace quippet::driver
