// Real keyboard input for a control of another process: the keys go through the input
// system, so the target's keyboard state (GetKeyState, TranslateMessage, menu keys)
// sees them exactly as typed keys.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string_view>

#include "driver/window.h"

namespace quippet::driver {

// Makes `control` the focus of its foreground window.
bool FocusControl(const Window& control);

// Focuses `control`, then presses the virtual keys `keys` in order and releases them in
// reverse order, e.g. {VK_CONTROL, 'K'}, {VK_MENU, VK_RETURN} or AltGr with a letter,
// {VK_LCONTROL, VK_RMENU, 'Q'}. Returns once the input is queued; wait for its effect.
// False when the focus or the input was refused.
bool SendChord(const Window& control, std::initializer_list<WORD> keys);

// Focuses `control`, then types the UTF-8 text as the input system's own characters
// (KEYEVENTF_UNICODE, a character past U+FFFF as its two UTF-16 units), as an input
// method types them.
bool TypeText(const Window& control, std::string_view text);

// Focuses `control`, then presses and releases each of the virtual keys `keys` in turn,
// all queued at once, as a fast typist types them.
bool TypeKeys(const Window& control, std::initializer_list<WORD> keys);

}  // namespace quippet::driver
