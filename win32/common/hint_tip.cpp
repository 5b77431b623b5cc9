#include "win32/common/hint_tip.h"

#include <commctrl.h>

#include <string>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

HWND CreateHintTip(HINSTANCE instance) {
    HWND tip = CreateWindowExW(
        0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOANIMATE, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    return tip;
}

void AddHint(HWND hintTip, HWND parent, HWND control, std::string_view text) {
    std::wstring wide = Utf16(text);
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // The tooltip keeps a copy of the text.
    tool.lpszText = wide.data();
    SendMessageW(hintTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace quippet::win32
