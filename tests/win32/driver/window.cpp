/*
 * Finds, reads and operates the windows of another process by their handles. Send waits for the
 * answer, within a limit, and throws when none comes; Post only queues the message and returns.
 * The searches go through the top-level windows of one process id, and WaitForWindow repeats the
 * search by title until a visible window turns up.
 */
#include "driver/window.h"

#include <richedit.h>

#include <stdexcept>

#include "win32/common/utf16_text.h"

namespace quippet::driver {

using win32::Utf16;
using win32::Utf8;

namespace {

// A hung target must fail a test, not hang it; a target that is only slow (many
// Wine sessions on two cores) must not.
constexpr UINT kSendTimeoutMs = static_cast<UINT>(kDefaultTimeout.count());

// Repeat count 1 and the key's scan code; a release also carries the previous-state
// and transition bits.
LPARAM KeyData(UINT key, bool up) {
    // Enter has scan code 0x1C: pressed it gives 0x001C0001, released 0xC01C0001.
    const LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    return up ? data | (LPARAM{1} << 30) | (LPARAM{1} << 31) : data;
}

}  // namespace

DWORD Window::ProcessId() const {
    DWORD id = 0;
    GetWindowThreadProcessId(handle_, &id);
    return id;
}

std::string Window::ClassName() const {
    wchar_t name[256];
    const int length = GetClassNameW(handle_, name, std::size(name));
    // A window that is gone gives length 0 and so an empty name.
    return Utf8(std::wstring_view(name, length > 0 ? length : 0));
}

std::string Window::Text() const {
    // A rich edit's length may count a line break once while its text holds CR LF:
    // grow the buffer until the text fits with room to spare.
    std::wstring text(static_cast<std::size_t>(Send(WM_GETTEXTLENGTH)) + 2, L'\0');
    for (;;) {
        const auto copied = static_cast<std::size_t>(
            Send(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
        // WM_GETTEXT copies at most one character less than the buffer holds, so a result of
        // exactly that size may be cut. For a length of 10 the buffer is 12: 10 copied characters
        // are accepted, 11 lead to another try with 24.
        if (copied + 1 < text.size()) {
            text.resize(copied);
            return Utf8(text);
        }
        text.assign(text.size() * 2, L'\0');
    }
}

Rect Window::Place() const {
    RECT r{};
    GetWindowRect(handle_, &r);
    if (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD) {
        // GetWindowRect answers in screen coordinates. A child's two corners are turned into its
        // parent's client coordinates; a top-level window keeps the screen's.
        MapWindowPoints(HWND_DESKTOP, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
    }
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect Window::ClientArea() const {
    RECT r{};
    GetClientRect(handle_, &r);
    return {0, 0, r.right, r.bottom};
}

Window Window::Child(int id) const { return Window(GetDlgItem(handle_, id)); }

void Window::SetText(std::string_view text) const {
    const std::wstring wide = Utf16(text);
    Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Returns after the click has been handled, including what the button's parent does about it. A
// handler that opens a modal box would hold this up until the timeout; PostClick does not wait.
void Window::Click() const { Send(BM_CLICK); }

void Window::PostClick() const { Post(BM_CLICK); }

int Window::CheckState() const { return static_cast<int>(Send(BM_GETCHECK)); }

std::pair<int, int> Window::Selection() const {
    DWORD start = 0;
    DWORD end = 0;
    // The system carries these two pointers across the process boundary, as it does for standard
    // edit messages. The positions are read from them because the message's return value has just
    // 16 bits for each.
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void Window::Select(int start, int end) const { Send(EM_SETSEL, start, end); }

void Window::ReplaceSelection(std::string_view text) const {
    const std::wstring wide = Utf16(text);
    // TRUE lets the user undo the replacement.
    Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Window::PostKeyDown(UINT key) const { Post(WM_KEYDOWN, key, KeyData(key, false)); }

void Window::PostKeyUp(UINT key) const { Post(WM_KEYUP, key, KeyData(key, true)); }

void Window::PostKey(UINT key) const {
    PostKeyDown(key);
    PostKeyUp(key);
}

LRESULT Window::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    // The return value tells whether the window answered, `result` what it answered, so an answer
    // of 0 is no failure.
    if (!SendMessageTimeoutW(handle_, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs,
                             &result)) {
        throw std::runtime_error("window " + std::to_string(reinterpret_cast<UINT_PTR>(handle_)) +
                                 " did not answer message " + std::to_string(message));
    }
    return static_cast<LRESULT>(result);
}

void Window::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    PostMessageW(handle_, message, wParam, lParam);
}

std::vector<Window> TopLevelWindows(DWORD processId, std::string_view className) {
    struct Search {
        DWORD processId;
        std::string_view className;
        std::vector<Window> found;
    } search{processId, className, {}};
    EnumWindows(
        [](HWND handle, LPARAM context) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(context);
            const Window window(handle);
            // The process is compared first, so class names are read just for its own windows. An
            // empty className accepts any class.
            if (window.ProcessId() == s.processId &&
                (s.className.empty() || window.ClassName() == s.className)) {
                s.found.push_back(window);
            }
            // TRUE keeps the enumeration going; FALSE would stop it at this window.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

Window FindWindowOf(DWORD processId, std::string_view title) {
    for (const Window& window : TopLevelWindows(processId)) {
        wchar_t text[512];
        // For another process's window this reads the stored caption without sending a message, so
        // a hung program can't block the search. A title of more than 511 characters is cut and
        // does not match.
        const int length = GetWindowTextW(window.Handle(), text, std::size(text));
        if (Utf8(std::wstring_view(text, length > 0 ? length : 0)) == title) {
            return window;
        }
    }
    return {};
}

Window WaitForWindow(DWORD processId, std::string_view title, std::chrono::milliseconds timeout) {
    return WaitFor(
        [&] {
            const Window window = FindWindowOf(processId, title);
            // A window that exists but is still hidden counts as not found, so the wait goes on.
            return window && window.Visible() ? window : Window();
        },
        timeout);
}

}  // namespace quippet::driver
