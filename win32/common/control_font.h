#pragma once

#include <windows.h>

namespace quippet::win32 {

// The one font of a program's controls: "MS Sans Serif", normal weight,
// default character set, at the smallest size the face offers.
HFONT CreateControlFont();

}  // namespace quippet::win32
