// Showing, placing and reading the forms and controls.
#include "win32/quippet/win32_menus.h"
#include "win32/quippet/win32_panes.h"
#include "win32/quippet/win32_windows.h"

#include <vector>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

bool IsForm(Control c) { return SpecOf(c).kind == ControlKind::Form; }

}  // namespace

void Win32Windows::Show(Control form, ShowMode mode) {
    HWND window = Handle(form);
    if (mode != ShowMode::Normal) {
        ShowWindow(window, mode == ShowMode::Hide ? SW_HIDE : SW_SHOWNOACTIVATE);
        return;
    }
    if (form == Control::MainWindow && IsWindowVisible(window) == FALSE &&
        IsIconic(window) == FALSE) {
        // The panes take their places while the window is hidden, where a move
        // repaints nothing; the size event of the show then finds them there.
        // A minimised window has no client area to lay out.
        RECT client{};
        GetClientRect(window, &client);
        PlaceStatusBar();
        sink_->OnSize(form, client.right, client.bottom);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // Children are clipped so that the splitter drag repaints cleanly; at the
    // first show the window's own background is drawn under them instead, or
    // each child is drawn twice: its frame and background at the show, then
    // the whole of it.
    if (form == Control::MainWindow) {
        SetWindowLongPtrW(window, GWL_STYLE,
                          GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
    }
    // The hints show under the pointer and PopupMenu's items when it opens,
    // both only once events are handled: they are made once the window
    // answers, before any event of the user's.
    if (form == Control::MainWindow && !madeAfterShow_) {
        madeAfterShow_ = true;
        PostMessageW(window, kMakeAfterShowMessage, 0, 0);
    }
}

void Win32Windows::BringToForeground(Control form) { SetForegroundWindow(Handle(form)); }

bool Win32Windows::IsForeground(Control form) { return GetForegroundWindow() == Handle(form); }

void Win32Windows::FlashUntilForeground(Control form) {
    FLASHWINFO flash{sizeof flash, Handle(form), FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
}

void Win32Windows::SetTopmost(Control form, bool topmost) {
    constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    HWND window = Handle(form);
    if (!topmost) {
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kZOrderOnly);
        return;
    }
    // Wine first lifts the windows a form owns above it and then links the
    // form below them, where it cannot be topmost; the owned forms are let go
    // while the form itself goes to the top. They follow it there when shown.
    std::vector<HWND> owned;
    for (const ControlSpec& entry : kControlTable) {
        if (entry.kind == ControlKind::Form && entry.parent == form && entry.control != form) {
            owned.push_back(Handle(entry.control));
        }
    }
    for (HWND ownedForm : owned) {
        SetWindowLongPtrW(ownedForm, GWLP_HWNDPARENT, 0);
    }
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kZOrderOnly);
    for (HWND ownedForm : owned) {
        SetWindowLongPtrW(ownedForm, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window));
    }
    // The hints must show above a topmost main window; they stay where they
    // are when it stops being topmost.
    if (form == Control::MainWindow) {
        SetWindowPos(hintTip_, HWND_TOPMOST, 0, 0, 0, 0, kZOrderOnly);
    }
}

Rect Win32Windows::WindowRect(Control c) {
    HWND window = Handle(c);
    RECT outer{};
    GetWindowRect(window, &outer);
    if (!IsForm(c)) {
        MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&outer), 2);
    }
    return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

void Win32Windows::Move(Control c, const Rect& place) {
    // A pane keeps its line positions through a resize: one that showed its
    // end would show its newest line cut off, or the middle of its history.
    const bool showedTheEnd =
        SpecOf(c).kind == ControlKind::RichPane && companions_.panes.ShowsItsEnd(c);
    MoveWindow(Handle(c), place.left, place.top, place.width, place.height, TRUE);
    if (showedTheEnd) {
        companions_.panes.ShowEnd(c);
    }
}

void Win32Windows::ClientSize(Control form, int& width, int& height) {
    RECT client{};
    GetClientRect(Handle(form), &client);
    width = client.right;
    height = client.bottom;
}

Rect Win32Windows::WorkArea() {
    RECT area{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) == FALSE) {
        return {};
    }
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

void Win32Windows::PlaceStatusBar() { SendMessageW(Handle(Control::StatusBar), WM_SIZE, 0, 0); }

std::string Win32Windows::Text(Control c) {
    HWND window = Handle(c);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void Win32Windows::SetText(Control c, std::string_view text) {
    if (SpecOf(c).kind == ControlKind::RichPane) {
        companions_.panes.SetPaneText(c, text);
        return;
    }
    if (c == Control::StatusBar) {
        SetStatusText(text);
        return;
    }
    SetWindowTextW(Handle(c), Utf16(text).c_str());
}

void Win32Windows::Enable(Control c, bool enabled) { EnableWindow(Handle(c), enabled); }

bool Win32Windows::IsEnabled(Control c) { return IsWindowEnabled(Handle(c)) != FALSE; }

void Win32Windows::SetReadOnly(Control c, bool readOnly) {
    SendMessageW(Handle(c), EM_SETREADONLY, readOnly, 0);
}

bool Win32Windows::IsChecked(Control c) {
    return SendMessageW(Handle(c), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Windows::SetChecked(Control c, bool checked) {
    SendMessageW(Handle(c), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Windows::Focus(Control c) { SetFocus(Handle(c)); }

std::optional<Control> Win32Windows::FocusedControl() { return ControlOf(GetFocus()); }

}  // namespace quippet::win32
