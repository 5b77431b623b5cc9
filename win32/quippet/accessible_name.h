// A control's name for screen readers, apart from its caption.
#pragma once

#include "win32/quippet/platform.h"

#include <string_view>

namespace quippet::win32 {

// From now on the control answers the accessibility interface with this name.
void GiveAccessibleName(HWND control, std::wstring_view name);

}  // namespace quippet::win32
