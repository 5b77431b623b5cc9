// The rich-edit panes' own editing commands, their selection and their caret.
#include "win32/quippet/win32_panes.h"

#include <array>

namespace quippet::win32 {

namespace {

struct EditMessage {
    UINT message;
    WPARAM wParam;
};

// By PaneEdit. A paste takes plain text only, in UTF-16 so that every script
// comes in: pasted rich text would bring its own fonts and colours.
constexpr std::array<EditMessage, 5> kEditMessages{{
    {WM_UNDO, 0},
    {WM_CUT, 0},
    {WM_COPY, 0},
    {EM_PASTESPECIAL, CF_UNICODETEXT},
    {WM_CLEAR, 0},
}};

}  // namespace

void Win32Panes::Edit(Control pane, PaneEdit edit) {
    const EditMessage& m = kEditMessages[static_cast<int>(edit)];
    SendMessageW(Handle(pane), m.message, m.wParam, 0);
}

void Win32Panes::Select(Control pane, long start, long end) {
    SetSelection(pane, start, end);
    SendMessageW(Handle(pane), EM_SCROLLCARET, 0, 0);
}

// The caret's top-left corner; the pane's own when it shows no caret.
Point Win32Panes::CaretPosition(Control pane) {
    HWND window = Handle(pane);
    POINT caret{};
    if (GetFocus() != window || !GetCaretPos(&caret)) {
        caret = {};
    }
    ClientToScreen(window, &caret);
    return {caret.x, caret.y};
}

PaneRange Win32Panes::Selection(Control pane) {
    CHARRANGE range{};
    SendMessageW(Handle(pane), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return {range.cpMin, range.cpMax};
}

// The pane's lines as it shows them: a wrapped line counts as lines.
CaretLines Win32Panes::CaretLinesOf(Control pane) {
    HWND window = Handle(pane);
    const PaneRange range = Selection(pane);
    const auto lineOf = [window](long position) {
        return SendMessageW(window, EM_EXLINEFROMCHAR, 0, position);
    };
    const LRESULT lines = SendMessageW(window, EM_GETLINECOUNT, 0, 0);
    return {lineOf(range.first) == 0, lineOf(range.end) == lines - 1};
}

}  // namespace quippet::win32
