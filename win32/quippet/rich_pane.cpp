// The rich-edit panes: selection, plain-text insertion, colours and fonts.
#include "win32/quippet/win32_front_end.h"

#include <algorithm>
#include <cstring>

#include "win32/quippet/log_font.h"

namespace quippet::win32 {

namespace {

DWORD CALLBACK ReadPlainText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto& rest = *reinterpret_cast<std::string_view*>(cookie);
    const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, rest.data(), count);
    rest.remove_prefix(count);
    *read = static_cast<LONG>(count);
    return 0;
}

// Text given to EM_REPLACESEL, WM_SETTEXT or EM_SETTEXTEX that starts with
// "{\rtf" is read as rich text; a text stream never is. A stream into the
// selection is an ordinary undoable edit and takes the selection's format.
void StreamInPlainText(HWND pane, std::string_view text, WPARAM format) {
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&text), 0, ReadPlainText};
    SendMessageA(pane, EM_STREAMIN, SF_TEXT | format, reinterpret_cast<LPARAM>(&stream));
}

}  // namespace

void Win32FrontEnd::SetPaneText(HWND pane, std::string_view text) {
    StreamInPlainText(pane, text, 0);
}

void Win32FrontEnd::SetSelection(Control pane, long start, long end) {
    CHARRANGE range{start, end};
    SendMessageA(Handle(pane), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

std::string Win32FrontEnd::SelectedText(Control pane) {
    HWND window = Handle(pane);
    CHARRANGE range{};
    SendMessageA(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    if (range.cpMax <= range.cpMin) {
        return {};
    }
    // Room for every character to come out as two (a line break as CR LF).
    std::string text(2 * static_cast<std::size_t>(range.cpMax - range.cpMin) + 1, '\0');
    const LRESULT copied =
        SendMessageA(window, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

void Win32FrontEnd::ReplaceSelection(Control pane, std::string_view text, bool undoable) {
    HWND window = Handle(pane);
    StreamInPlainText(window, text, SFF_SELECTION);
    if (!undoable) {
        // The rich-edit control's own way for an edit that cannot be undone.
        SendMessageA(window, EM_EMPTYUNDOBUFFER, 0, 0);
    }
}

void Win32FrontEnd::ScrollCaret(Control pane) { SendMessageA(Handle(pane), EM_SCROLLCARET, 0, 0); }

void Win32FrontEnd::SetSelectionColour(Control pane, Colour colour) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = colour;
    SendMessageA(Handle(pane), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void Win32FrontEnd::SetBackground(Control c, Colour colour) {
    const int index = static_cast<int>(c);
    HWND window = Handle(c);
    if (SpecOf(c).kind == ControlKind::RichPane) {
        SendMessageA(window, EM_SETBKGNDCOLOR, 0, colour);
    }
    if (brushes_[index] != nullptr) {
        DeleteObject(brushes_[index]);
    }
    brushes_[index] = CreateSolidBrush(colour);
    backgrounds_[index] = colour;
    InvalidateRect(window, nullptr, TRUE);
}

Colour Win32FrontEnd::Background(Control c) { return backgrounds_[static_cast<int>(c)]; }

void Win32FrontEnd::SetFont(Control c, FontSpec& font) {
    if (font.recreate || font.object == 0) {
        const LOGFONTA description = ToLogFont(font);
        HFONT made = CreateFontIndirectA(&description);
        if (font.object != 0) {
            DeleteObject(reinterpret_cast<HFONT>(font.object));
        }
        font.object = reinterpret_cast<std::uintptr_t>(made);
        font.recreate = false;
    }
    SendMessageA(Handle(c), WM_SETFONT, static_cast<WPARAM>(font.object), TRUE);
}

void Win32FrontEnd::SetMaxTextLength(Control pane, long length) {
    SendMessageA(Handle(pane), EM_EXLIMITTEXT, 0, length);
}

void Win32FrontEnd::EnableLinkDetection(Control pane) {
    HWND window = Handle(pane);
    SendMessageA(window, EM_AUTOURLDETECT, TRUE, 0);
    SendMessageA(window, EM_SETEVENTMASK, 0, ENM_LINK);
}

}  // namespace quippet::win32
