#pragma once

#include <windows.h>

#include <string_view>

namespace quippet::win32 {

// The one tooltip control of a program: always shown (also while the window
// is inactive), without animation, created without owner.
HWND CreateHintTip(HINSTANCE instance);

// Registers a hint for a control: the tool is the control's handle, and the
// tooltip subclasses the control so that it sees its mouse messages itself.
// `text` is UTF-8.
void AddHint(HWND hintTip, HWND parent, HWND control, std::string_view text);

}  // namespace quippet::win32
