/*
 * CreateHintTip makes the tooltip window, and AddHint then registers one control's text with it
 * per call.
 */
#include "win32/common/hint_tip.h"

#include <commctrl.h>

namespace quippet::win32 {

HWND CreateHintTip(HINSTANCE instance) {
    HWND tip = CreateWindowExA(
        0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOANIMATE, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
    return tip;
}

void AddHint(HWND hintTip, HWND parent, HWND control, const char* text) {
    TOOLINFOA tool{};
    // The size without the structure's last field, since common controls before version 6 refuse
    // the longer one and would show no hint.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(hintTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace quippet::win32
