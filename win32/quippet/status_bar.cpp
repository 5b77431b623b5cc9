// StatusBar's text: the status clock rewrites it once a second with only its
// time changed, so only the part of the bar that changed is painted again.
#include "win32/quippet/win32_windows.h"

#include <algorithm>
#include <string>

namespace quippet::win32 {

namespace {

// Room around the text, beyond the part's own borders, that a repaint of its
// start takes in.
constexpr int kTextMargin = 8;

int TextWidth(HWND bar, std::string_view text) {
    HDC dc = GetDC(bar);
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(bar, WM_GETFONT, 0, 0));
    const HGDIOBJ previous =
        SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(bar, dc);
    return size.cx;
}

}  // namespace

void Win32Windows::SetStatusText(std::string_view text) {
    HWND bar = Handle(Control::StatusBar);
    const std::string old = Text(Control::StatusBar);
    if (old == text) {
        return;
    }
    // What the two texts end in alike stays where it is when what comes
    // before it is as wide as before: the part is then painted up to there.
    std::size_t same = 0;
    while (same < old.size() && same < text.size() &&
           old[old.size() - 1 - same] == text[text.size() - 1 - same]) {
        ++same;
    }
    const std::string_view oldStart(old.data(), old.size() - same);
    const std::string_view newStart = text.substr(0, text.size() - same);
    const bool inPlace = same > 0 && TextWidth(bar, oldStart) == TextWidth(bar, newStart);
    // A repaint the bar was waiting for already stays due.
    HRGN due = CreateRectRgn(0, 0, 0, 0);
    const bool wasDue = GetUpdateRgn(bar, due, FALSE) > NULLREGION;
    SetWindowTextA(bar, std::string(text).c_str());
    if (inPlace) {
        RECT part{};
        SendMessageA(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
        ValidateRect(bar, nullptr);
        if (wasDue) {
            InvalidateRgn(bar, due, FALSE);
        }
        part.right = std::min<LONG>(part.right, part.left + TextWidth(bar, newStart) + kTextMargin);
        InvalidateRect(bar, &part, FALSE);
    }
    DeleteObject(due);
}

}  // namespace quippet::win32
