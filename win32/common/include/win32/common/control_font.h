#pragma once

#include <windows.h>

namespace quippet::win32 {

// The one font of a program's controls: "MS Sans Serif", normal weight,
// default character set, at the smallest size the face offers, for the
// screen's DPI or for `dpi`.
HFONT CreateControlFont();
HFONT CreateControlFont(int dpi);

}  // namespace quippet::win32
