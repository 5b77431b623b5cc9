// The core's colours as COLORREF values and back.
#pragma once

#include "win32/quippet/platform.h"

#include "window/controls.h"

namespace quippet::win32 {

inline COLORREF ToColorRef(Colour colour) {
    return RGB(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

inline Colour FromColorRef(COLORREF colour) {
    return Rgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace quippet::win32
