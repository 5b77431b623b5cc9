// The pointer: where it is, which control holds it, its shape over a control,
// and the messages that a bar answers itself: the frame counts as the bar, and
// it hears when it loses its hold.
#include "win32/quippet/win32_pointer.h"

namespace quippet::win32 {

namespace {

constexpr UINT_PTR kBarSubclass = 1;

LPCWSTR CursorOf(PointerShape shape) {
    switch (shape) {
        case PointerShape::UpDownArrow:
            return IDC_SIZENS;
        case PointerShape::LeftRightArrow:
            return IDC_SIZEWE;
        case PointerShape::FourWayArrow:
            break;
    }
    return IDC_SIZEALL;
}

}  // namespace

void Win32Pointer::TakePosition(const MSG& mouse) {
    POINT at{static_cast<short>(LOWORD(mouse.lParam)), static_cast<short>(HIWORD(mouse.lParam))};
    ClientToScreen(mouse.hwnd, &at);
    pointer_ = {at.x, at.y};
}

void Win32Pointer::CapturePointer(Control c) { SetCapture(windows_.Handle(c)); }

void Win32Pointer::ReleasePointer() { ReleaseCapture(); }

void Win32Pointer::SetPointerShape(Control c, PointerShape shape) {
    cursors_[static_cast<int>(c)] = LoadCursorW(nullptr, CursorOf(shape));
    // Shown at once when the pointer is over the control, or held by it.
    POINT at{};
    GetCursorPos(&at);
    if (GetCapture() == windows_.Handle(c) || WindowFromPoint(at) == windows_.Handle(c)) {
        SetCursor(cursors_[static_cast<int>(c)]);
    }
}

void Win32Pointer::Watch(Control c) {
    SetWindowSubclass(windows_.Handle(c), PointerProcedure, kBarSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Win32Pointer::PointerProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR pointer) {
    auto* self = reinterpret_cast<Win32Pointer*>(pointer);
    const std::optional<Control> c = self->windows_.ControlOf(window);
    // A 4-pixel bar is all frame: the whole of it takes the pointer's buttons.
    if (message == WM_NCHITTEST) {
        return HTCLIENT;
    }
    if (c && self->windows_.Sink() != nullptr) {
        const HCURSOR cursor = self->cursors_[static_cast<int>(*c)];
        if (message == WM_SETCURSOR && cursor != nullptr) {
            SetCursor(cursor);
            return TRUE;
        }
        if (message == WM_CAPTURECHANGED) {
            self->windows_.Sink()->OnPointerReleased(*c);
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace quippet::win32
