// From window messages to the core's events: the forms' window procedure,
// and the key messages of the controls, which reach the core
// before the control itself processes them.
#include "win32/quippet/win32_windows.h"

#include <array>

#include "colours.h"
#include "win32/quippet/win32_menus.h"
#include "win32/quippet/win32_pointer.h"
#include "win32/quippet/win32_tray.h"

namespace quippet::win32 {

namespace {

// The forms' object, kept with each form from WM_NCCREATE on; null before.
Win32Windows* WindowsOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    return reinterpret_cast<Win32Windows*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The modifiers held as the message being handled was sent.
Modifiers HeldModifiers() {
    // GetKeyState turns negative while a key is down. It follows the messages this thread has
    // taken from its queue, not the keyboard at this instant, so a Ctrl released just after the
    // key press still counts for that press.
    return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

struct KeyCode {
    WPARAM virtualKey;
    Key key;
};

constexpr std::array<KeyCode, 9> kKeyCodes{{
    {VK_RETURN, Key::Enter},
    {VK_CONTROL, Key::Ctrl},
    {VK_F1, Key::F1},
    {VK_F3, Key::F3},
    {VK_F6, Key::F6},
    {VK_F8, Key::F8},
    {VK_UP, Key::Up},
    {VK_DOWN, Key::Down},
    {VK_APPS, Key::ContextMenu},
}};

Key KeyOf(WPARAM virtualKey, Modifiers held) {
    if (virtualKey == VK_F10) {
        return held.shift ? Key::ContextMenu : Key::Other;
    }
    for (const KeyCode& code : kKeyCodes) {
        if (code.virtualKey == virtualKey) {
            return code.key;
        }
    }
    return virtualKey <= 0xFF ? LetterKey(static_cast<char>(virtualKey)) : Key::Other;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP ||
           message == WM_SYSKEYUP;
}

struct MouseMessage {
    UINT message;
    MouseEvent mouse;
};

// Serves two sources: messages sent to the controls, and the tray icon's callback, which carries
// the same message numbers in its lParam.
constexpr std::array<MouseMessage, 9> kMouseMessages{{
    {WM_LBUTTONDOWN, {MouseButton::Left, Press::Down}},
    {WM_LBUTTONUP, {MouseButton::Left, Press::Up}},
    {WM_LBUTTONDBLCLK, {MouseButton::Left, Press::DoubleClick}},
    {WM_RBUTTONDOWN, {MouseButton::Right, Press::Down}},
    {WM_RBUTTONUP, {MouseButton::Right, Press::Up}},
    {WM_RBUTTONDBLCLK, {MouseButton::Right, Press::DoubleClick}},
    {WM_MBUTTONDOWN, {MouseButton::Middle, Press::Down}},
    {WM_MBUTTONUP, {MouseButton::Middle, Press::Up}},
    {WM_MBUTTONDBLCLK, {MouseButton::Middle, Press::DoubleClick}},
}};

std::optional<MouseEvent> MouseEventOf(UINT message) {
    for (const MouseMessage& entry : kMouseMessages) {
        if (entry.message == message) {
            return entry.mouse;
        }
    }
    // A message outside the table, such as a pointer move over the tray icon, is no button event,
    // and the callers then report nothing.
    return std::nullopt;
}

}  // namespace

LRESULT CALLBACK Win32Windows::FormProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    Win32Windows* self = WindowsOf(window, message, lParam);
    // Messages of a form still being created are the system's own business.
    const std::optional<Control> form =
        self != nullptr ? self->ControlOf(window) : std::optional<Control>();
    if (form && self->sink_ != nullptr) {
        return self->FormMessage(*form, window, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Windows::FormMessage(Control form, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
    const bool main = form == Control::MainWindow;
    if (main && message == taskbarCreated_) {
        companions_.tray.OnTaskbarCreated();
        return 0;
    }
    switch (message) {
        case WM_COMMAND:
            RouteCommand(wParam, lParam);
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
        case WM_NOTIFY:
            if (const auto* link = reinterpret_cast<const ENLINK*>(lParam);
                link->nmhdr.code == EN_LINK && link->msg == WM_LBUTTONUP) {
                if (const std::optional<Control> pane = ControlOf(link->nmhdr.hwndFrom)) {
                    sink_->OnLinkClick(*pane, link->chrg.cpMin, link->chrg.cpMax);
                }
            }
            break;
        case WM_CLOSE:
            // The handler replaces closing.
            sink_->OnClose(form);
            return 0;
        case WM_SIZE:
            // MainWindow's size handler is bound together with the creation of
            // StatusBar; a size change before it is not an event.
            if (main && Handle(Control::StatusBar) != nullptr) {
                if (wParam == SIZE_MINIMIZED) {
                    sink_->OnMinimised();
                } else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
                    PlaceStatusBar();
                    sink_->OnSize(form, LOWORD(lParam), HIWORD(lParam));
                }
            }
            break;
        case kMakeAfterShowMessage:
            CreateHints();
            companions_.menus.FillPopupMenu();
            return 0;
        case kTrayCallbackMessage:
            if (main) {
                if (const std::optional<MouseEvent> mouse = MouseEventOf(LOWORD(lParam))) {
                    sink_->OnTrayMessage(*mouse);
                }
                return 0;
            }
            break;
        case WM_MENUCHAR:
            // No mnemonic of the menu bar matched: the core may use the key.
            if (main && sink_->OnMenuCharacter(static_cast<char>(LOWORD(wParam)))) {
                return MAKELRESULT(0, MNC_CLOSE);
            }
            break;
        case WM_SETFOCUS:
            if (main) {
                sink_->OnMainWindowFocus();
            }
            break;
        case WM_DPICHANGED: {
            // The core places the form where the system suggests, and its
            // controls at the new DPI.
            RefontControls(form);
            const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
            sink_->OnDpiChanged(form, HIWORD(wParam),
                                {suggested.left, suggested.top, suggested.right - suggested.left,
                                 suggested.bottom - suggested.top});
            return 0;
        }
        // WM_QUERYENDSESSION goes to DefWindowProc, which lets the session end.
        case WM_ENDSESSION:
            if (main && wParam != FALSE) {
                sink_->OnSessionEnd();
            }
            return 0;
        case WM_DESTROY:
            if (main) {
                PostQuitMessage(0);
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Windows::RouteCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam != 0) {
        const std::optional<Control> control = ControlOf(reinterpret_cast<HWND>(lParam));
        if (!control) {
            return;
        }
        // An edit box's change of text, the user's or the program's, is told
        // with the text; any other notification of a control counts as its
        // click.
        if (SpecOf(*control).kind == ControlKind::EditBox && HIWORD(wParam) == EN_CHANGE) {
            sink_->OnTextChanged(*control, Text(*control));
        } else {
            sink_->OnClick(*control);
        }
        return;
    }
    const UINT item = LOWORD(wParam) - kMenuIdBase;
    if (HIWORD(wParam) == 0 && item < static_cast<UINT>(MenuItem::Count)) {
        sink_->OnMenuItem(static_cast<MenuItem>(item));
    }
}

LRESULT Win32Windows::ColourChild(HWND child, HDC dc) {
    const std::optional<Control> control = ControlOf(child);
    if (!control || brushes_[static_cast<int>(*control)] == nullptr) {
        return 0;
    }
    SetBkColor(dc, ToColorRef(backgrounds_[static_cast<int>(*control)]));
    return reinterpret_cast<LRESULT>(brushes_[static_cast<int>(*control)]);
}

bool Win32Windows::RouteInput(const MSG& msg) {
    if (sink_ == nullptr) {
        return false;
    }
    const std::optional<Control> control = ControlOf(msg.hwnd);
    // MainWindow itself has the keys while none of its controls has the
    // focus (InputPane, disabled until the login, cannot take it at start).
    if (!control || (SpecOf(*control).kind == ControlKind::Form &&
                     (*control != Control::MainWindow || !IsKeyMessage(msg.message)))) {
        return false;
    }
    const Control c = *control;
    const WPARAM key = msg.wParam;
    // Only key events carry the modifiers: reading them is a round trip to
    // Wine's server, and every message to a control (caret blinks too)
    // passes here.
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const Modifiers held = HeldModifiers();
            return key != VK_TAB && sink_->OnKeyDown(c, KeyOf(key, held), held);
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const Modifiers held = HeldModifiers();
            sink_->OnKeyUp(c, KeyOf(key, held), held);
            break;
        }
        case WM_MOUSEMOVE:
            companions_.pointer.TakePosition(msg);
            sink_->OnPointerMove(c);
            break;
        default:
            if (const std::optional<MouseEvent> mouse = MouseEventOf(msg.message)) {
                companions_.pointer.TakePosition(msg);
                sink_->OnMouse(c, *mouse);
            }
            break;
    }
    return false;
}

}  // namespace quippet::win32
