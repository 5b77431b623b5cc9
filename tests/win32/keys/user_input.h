// Real mouse and key input for the windows of another process: the pointer, its
// buttons and the keys go through the input system, so the target sees them as a
// user's, wherever its input goes at that moment (an open menu takes the keys).
#pragma once

#include <windows.h>

namespace quippet::keys_test {

// The centre of a window, on the screen.
POINT CentreOf(HWND window);
// Moves the pointer to `at` (screen coordinates).
bool MovePointerTo(POINT at);
// Presses or releases a button at the pointer: MOUSEEVENTF_LEFTDOWN, ..._RIGHTUP, ...
bool PressButton(DWORD buttonFlag);
// Moves to `at`, then presses and releases the right button there.
bool RightClickAt(POINT at);
// Presses and releases one key, `times` times.
bool TypeKey(WORD key, int times = 1);

}  // namespace quippet::keys_test
