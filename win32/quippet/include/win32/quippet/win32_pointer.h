// The pointer on Win32: where a mouse message put it, which control holds it,
// its shape over a control, and the bar that answers the pointer itself.
#pragma once

#include "win32/quippet/platform.h"

#include <array>

#include "platform/pointer.h"
#include "win32/quippet/win32_windows.h"

namespace quippet::win32 {

class Win32Pointer final : public Pointer {
public:
    explicit Win32Pointer(const Win32Windows& windows) : windows_(windows) {}

    Point PointerPosition() override { return pointer_; }
    void CapturePointer(Control c) override;
    void ReleasePointer() override;
    void SetPointerShape(Control c, PointerShape shape) override;

    // --- For the forms -----------------------------------------------------------
    // The screen position a mouse message carries, kept while the core
    // handles it.
    void TakePosition(const MSG& mouse);
    // A control whose pointer shape is its own and that hears when it loses
    // its hold of the pointer.
    void Watch(Control c);

private:
    static LRESULT CALLBACK PointerProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR id, DWORD_PTR self);

    const Win32Windows& windows_;
    // Each control's own pointer shape; null: its class's.
    std::array<HCURSOR, kControlCount> cursors_{};
    Point pointer_;
};

}  // namespace quippet::win32
