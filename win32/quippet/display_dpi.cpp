// The DPI each form is drawn at: the process is aware of each display's own
// (per-monitor, version 2, in the manifest), so the system never stretches it,
// and a form that reaches another display's DPI draws its controls' font at it.
#include "win32/quippet/win32_windows.h"

#include <algorithm>

#include "win32/common/control_font.h"

namespace quippet::win32 {

// A form not made yet opens on the primary display, whose DPI is the
// system's.
int Win32Windows::Dpi(Control form) {
    const HWND window = Handle(form);
    return static_cast<int>(window != nullptr ? GetDpiForWindow(window) : GetDpiForSystem());
}

HFONT Win32Windows::ControlFontOf(Control form) {
    const int dpi = Dpi(form);
    const auto made = controlFonts_.find(dpi);
    if (made != controlFonts_.end()) {
        return made->second;
    }
    return controlFonts_.emplace(dpi, CreateControlFont(dpi)).first->second;
}

// A control with a font of the core's keeps it: the core gives it again.
void Win32Windows::RefontControls(Control form) {
    const HFONT font = ControlFontOf(form);
    for (const ControlSpec& entry : kControlTable) {
        const HWND control = Handle(entry.control);
        if (entry.parent != form || entry.kind == ControlKind::Form || control == nullptr) {
            continue;
        }
        const auto now = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        const bool controlFont =
            std::any_of(controlFonts_.begin(), controlFonts_.end(),
                        [now](const auto& made) { return made.second == now; });
        if (controlFont && now != font) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
}

}  // namespace quippet::win32
