// A window or control of another process, read and operated through window messages
// the way a user's actions arrive, with the wide (W) calls: texts are UTF-8 here and
// UTF-16 in the messages. A Window holding no handle stands for "not found" and tests
// false.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/wait.h"
#include "window/controls.h"

namespace quippet::driver {

class Window {
public:
    Window() = default;
    explicit Window(HWND handle) : handle_(handle) {}

    HWND Handle() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr && IsWindow(handle_); }
    friend bool operator==(const Window&, const Window&) = default;

    DWORD ProcessId() const;
    std::string ClassName() const;
    // The window text: a caption, an edit's or rich edit's content (CR LF kept), a
    // status bar's first part.
    std::string Text() const;
    bool Enabled() const { return IsWindowEnabled(handle_) != FALSE; }
    bool Visible() const { return IsWindowVisible(handle_) != FALSE; }
    // A control's place in its parent's client area; a top-level window's outer place
    // on the screen.
    Rect Place() const;
    // The client area's size (left and top are 0).
    Rect ClientArea() const;

    // The child with control id `id` (GetDlgItem).
    Window Child(int id) const;

    // Replaces the text as a program would (WM_SETTEXT).
    void SetText(std::string_view text) const;
    // Presses a button and returns when its handler has run.
    void Click() const;
    // Presses a button without waiting for its handler: for handlers that open a modal
    // box, which would keep a sent click from returning.
    void PostClick() const;
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int CheckState() const;

    // Edit and rich-edit selections, in character positions.
    std::pair<int, int> Selection() const;
    void Select(int start, int end) const;
    void ReplaceSelection(std::string_view text) const;

    // Key messages as the window's message loop receives them, with the virtual-key
    // code `key`. They change no keyboard state: GetKeyState in the target does not see
    // them (Ctrl chords that the target checks that way need SendChord).
    void PostKeyDown(UINT key) const;
    void PostKeyUp(UINT key) const;
    void PostKey(UINT key) const;

    // Any message, sent (waits for the target, up to a few seconds) or posted, as a
    // wide message: a text it carries is UTF-16.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

private:
    HWND handle_ = nullptr;
};

// Top-level windows of process `processId` (all of them when `className` is empty).
std::vector<Window> TopLevelWindows(DWORD processId, std::string_view className = {});
// The top-level window of the process titled exactly `title`, or none.
Window FindWindowOf(DWORD processId, std::string_view title);
// Waits until the process shows a visible top-level window titled exactly `title`.
Window WaitForWindow(DWORD processId, std::string_view title,
                     std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace quippet::driver
