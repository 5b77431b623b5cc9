// From window messages to the core's events: the forms' window procedure,
// and the key and mouse messages of the controls, which reach the core
// before the control itself processes them.
#include "win32/quippet/win32_front_end.h"

namespace quippet::win32 {

Win32FrontEnd* Win32FrontEnd::FrontEndOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    return reinterpret_cast<Win32FrontEnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32FrontEnd::FormProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    Win32FrontEnd* self = FrontEndOf(window, message, lParam);
    // Messages of a form still being created are the system's own business.
    const std::optional<Control> form =
        self != nullptr ? self->ControlOf(window) : std::optional<Control>();
    if (form && self->sink_ != nullptr) {
        return self->FormMessage(*form, window, message, wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Win32FrontEnd::FormMessage(Control form, HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    const bool main = form == Control::MainWindow;
    switch (message) {
        case WM_COMMAND:
            RouteCommand(wParam, lParam);
            break;
        case WM_NOTIFY:
            RouteNotification(*reinterpret_cast<const NMHDR*>(lParam));
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            if (const LRESULT brush =
                    ColourChild(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
                return brush;
            }
            break;
        case WM_CLOSE:
            // The handler replaces closing.
            sink_->OnClose(form);
            return 0;
        case WM_SIZE:
            // MainWindow's size handler is bound together with the creation of
            // StatusBar; the size change that attaching the menu bar causes
            // earlier is not an event.
            if (main && Handle(Control::StatusBar) != nullptr) {
                if (wParam == SIZE_MINIMIZED) {
                    sink_->OnMinimised();
                } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
                    PlaceStatusBar();
                    sink_->OnSize(form, LOWORD(lParam), HIWORD(lParam));
                }
            }
            break;
        case kTrayCallbackMessage:
            if (main) {
                sink_->OnTrayMessage(LOWORD(lParam));
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (main) {
                sink_->OnMainWindowFocus();
            }
            break;
        case WM_MENUCHAR:
            if (main) {
                sink_->OnMenuChar(LOWORD(wParam));
            }
            break;
        case WM_DESTROY:
            if (main) {
                PostQuitMessage(0);
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Win32FrontEnd::RouteCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam != 0) {
        // Any notification of a control counts as its click.
        if (const std::optional<Control> control = ControlOf(reinterpret_cast<HWND>(lParam))) {
            sink_->OnClick(*control);
        }
        return;
    }
    const UINT item = LOWORD(wParam) - kMenuIdBase;
    if (HIWORD(wParam) == 0 && item < static_cast<UINT>(MenuItem::Count)) {
        sink_->OnMenuItem(static_cast<MenuItem>(item));
    }
}

void Win32FrontEnd::RouteNotification(const NMHDR& header) {
    if (header.code != EN_LINK || ControlOf(header.hwndFrom) != Control::ChatPane) {
        return;
    }
    const auto& link = reinterpret_cast<const ENLINK&>(header);
    sink_->OnLinkClick(link.chrg.cpMin, link.chrg.cpMax, link.msg);
}

LRESULT Win32FrontEnd::ColourChild(HWND child, HDC dc) {
    const std::optional<Control> control = ControlOf(child);
    if (!control || brushes_[static_cast<int>(*control)] == nullptr) {
        return 0;
    }
    SetBkColor(dc, backgrounds_[static_cast<int>(*control)]);
    return reinterpret_cast<LRESULT>(brushes_[static_cast<int>(*control)]);
}

bool Win32FrontEnd::RouteInput(const MSG& msg) {
    if (sink_ == nullptr) {
        return false;
    }
    const std::optional<Control> control = ControlOf(msg.hwnd);
    if (!control || SpecOf(*control).kind == ControlKind::Form) {
        return false;
    }
    const Control c = *control;
    const int key = static_cast<int>(msg.wParam);
    switch (msg.message) {
        case WM_KEYDOWN:
            if (key != VK_TAB) {
                sink_->OnKeyDown(c, key);
            }
            // Ctrl+W is the client's own command; Wine's rich-edit control
            // would answer it with a modal debugging box ("Style dump").
            return key == 'W' && SpecOf(c).kind == ControlKind::RichPane &&
                   GetKeyState(VK_CONTROL) < 0;
        case WM_KEYUP:
            sink_->OnKeyUp(c, key);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            sink_->OnButtonDown(c, msg.message);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            sink_->OnButtonUp(c, msg.message);
            break;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
            sink_->OnDoubleClick(c, msg.message);
            break;
        default:
            break;
    }
    return false;
}

}  // namespace quippet::win32
