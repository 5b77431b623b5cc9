// The DPI each form is drawn at: the process is aware of each display's own
// (per-monitor, version 2, in the manifest), so the system never stretches it.
#include "win32/quippet/win32_windows.h"

namespace quippet::win32 {

// A form not made yet opens on the primary display, whose DPI is the
// system's.
int Win32Windows::Dpi(Control form) {
    const HWND window = Handle(form);
    return static_cast<int>(window != nullptr ? GetDpiForWindow(window) : GetDpiForSystem());
}

}  // namespace quippet::win32
