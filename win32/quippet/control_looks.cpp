// The looks of the controls: background colours and their brushes, and the
// font objects made from their descriptions.
#include "colours.h"
#include "log_font.h"
#include "win32/quippet/win32_windows.h"

namespace quippet::win32 {

void Win32Windows::SetBackground(Control c, Colour colour) {
    const int index = static_cast<int>(c);
    HWND window = Handle(c);
    if (SpecOf(c).kind == ControlKind::RichPane) {
        SendMessageW(window, EM_SETBKGNDCOLOR, 0, ToColorRef(colour));
    }
    if (brushes_[index] != nullptr) {
        DeleteObject(brushes_[index]);
    }
    brushes_[index] = CreateSolidBrush(ToColorRef(colour));
    backgrounds_[index] = colour;
    InvalidateRect(window, nullptr, TRUE);
}

Colour Win32Windows::Background(Control c) { return backgrounds_[static_cast<int>(c)]; }

void Win32Windows::SetFont(Control c, const FontSpec& font) {
    const auto choice = fonts_.Use(c, font, [](const FontSpec& wanted) {
        const LOGFONTW description = ToLogFont(wanted);
        return CreateFontIndirectW(&description);
    });
    SendMessageW(Handle(c), WM_SETFONT, reinterpret_cast<WPARAM>(choice.use), TRUE);
    if (choice.unused) {
        DeleteObject(*choice.unused);
    }
}

}  // namespace quippet::win32
