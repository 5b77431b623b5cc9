// StatusBar's text: the status clock rewrites it once a second with only its
// time changed, so only the part of the bar that changed is painted again,
// and at once, without a second turn of the message loop.
#include "win32/quippet/win32_windows.h"

#include <algorithm>
#include <string>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

// Room around the text, beyond the part's own borders, that a repaint of its
// start takes in.
constexpr int kTextMargin = 8;

struct Widths {
    int before;
    int now;
};

// The widths of the two texts in the bar's font, on one device context.
Widths TextWidths(HWND bar, std::wstring_view before, std::wstring_view now) {
    HDC dc = GetDC(bar);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(bar, WM_GETFONT, 0, 0));
    const HGDIOBJ previous =
        SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE sizeBefore{};
    SIZE sizeNow{};
    GetTextExtentPoint32W(dc, before.data(), static_cast<int>(before.size()), &sizeBefore);
    GetTextExtentPoint32W(dc, now.data(), static_cast<int>(now.size()), &sizeNow);
    SelectObject(dc, previous);
    ReleaseDC(bar, dc);
    return {sizeBefore.cx, sizeNow.cx};
}

bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void Win32Windows::SetStatusText(std::string_view utf8) {
    HWND bar = Handle(Control::StatusBar);
    const std::wstring old = Utf16(Text(Control::StatusBar));
    const std::wstring text = Utf16(utf8);
    if (old == text) {
        return;
    }
    // What the two texts end in alike stays where it is when what comes
    // before it is as wide as before: the part is then painted up to there.
    // The alike end starts at a whole character.
    std::size_t same = 0;
    while (same < old.size() && same < text.size() &&
           old[old.size() - 1 - same] == text[text.size() - 1 - same]) {
        ++same;
    }
    while (same > 0 && IsLowSurrogate(text[text.size() - same])) {
        --same;
    }
    const Widths start = same == 0
                             ? Widths{0, -1}
                             : TextWidths(bar, std::wstring_view(old).substr(0, old.size() - same),
                                          std::wstring_view(text).substr(0, text.size() - same));
    // A repaint the bar was waiting for already stays due.
    HRGN due = nullptr;
    if (GetUpdateRect(bar, nullptr, FALSE) != FALSE) {
        due = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(bar, due, FALSE);
    }
    SetWindowTextW(bar, text.c_str());
    if (start.before == start.now) {
        RECT part{};
        SendMessageW(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
        part.right = std::min<LONG>(part.right, part.left + start.now + kTextMargin);
        ValidateRect(bar, nullptr);
        InvalidateRect(bar, &part, FALSE);
    }
    if (due != nullptr) {
        InvalidateRgn(bar, due, FALSE);
        DeleteObject(due);
    }
    UpdateWindow(bar);
}

}  // namespace quippet::win32
