// A disabled rich-edit pane drawn as a disabled control: the control does not
// grey itself, so the pane is subclassed to swap its background for the
// system's disabled colour while it is disabled and to draw a cue text over it
// while it is also empty (a rich-edit control has no cue banner of its own).
#include "win32/quippet/win32_panes.h"

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

constexpr UINT_PTR kDisabledLookId = 1;

COLORREF DisabledBackground() { return GetSysColor(COLOR_BTNFACE); }

// The cue in the system's message font at the pane's DPI, inside the pane's
// formatting rectangle, where the text would start.
void DrawCue(HWND pane, const std::wstring& cue) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                               GetDpiForWindow(pane));
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = GetDC(pane);
    const HGDIOBJ before = SelectObject(dc, font);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT area{};
    SendMessageW(pane, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    DrawTextW(dc, cue.c_str(), -1, &area, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, before);
    ReleaseDC(pane, dc);
    DeleteObject(font);
}

LRESULT CALLBACK DisabledLookProcedure(HWND pane, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR /*id*/, DWORD_PTR data) {
    auto& look = *reinterpret_cast<Win32Panes::DisabledLook*>(data);
    switch (message) {
        case EM_SETBKGNDCOLOR:
            // The colour the program gives shows once the pane is enabled.
            look.background =
                wParam != 0 ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
            if (IsWindowEnabled(pane) == FALSE) {
                return DefSubclassProc(pane, message, 0, DisabledBackground());
            }
            break;
        case WM_ENABLE:
            DefSubclassProc(pane, EM_SETBKGNDCOLOR, 0,
                            wParam != FALSE ? look.background : DisabledBackground());
            InvalidateRect(pane, nullptr, TRUE);
            break;
        case WM_PAINT: {
            const LRESULT painted = DefSubclassProc(pane, message, wParam, lParam);
            if (IsWindowEnabled(pane) == FALSE && GetWindowTextLengthW(pane) == 0) {
                DrawCue(pane, look.cue);
            }
            return painted;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(pane, DisabledLookProcedure, kDisabledLookId);
            break;
        default:
            break;
    }
    return DefSubclassProc(pane, message, wParam, lParam);
}

}  // namespace

void Win32Panes::SetDisabledLook(Control pane, std::string_view cue) {
    HWND window = Handle(pane);
    DisabledLook& look = disabledLooks_[pane];
    look.cue = Utf16(cue);
    // Swapping in the disabled colour answers the colour the pane had.
    look.background =
        static_cast<COLORREF>(SendMessageW(window, EM_SETBKGNDCOLOR, 0, DisabledBackground()));
    if (IsWindowEnabled(window) != FALSE) {
        SendMessageW(window, EM_SETBKGNDCOLOR, 0, look.background);
    }
    SetWindowSubclass(window, DisabledLookProcedure, kDisabledLookId,
                      reinterpret_cast<DWORD_PTR>(&look));
}

}  // namespace quippet::win32
