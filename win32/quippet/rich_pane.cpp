// The rich-edit panes: selection, plain-text insertion, colours and fonts.
#include "win32/quippet/win32_front_end.h"

#include <algorithm>
#include <cstring>

#include "win32/quippet/colours.h"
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

void Win32FrontEnd::SetSelectionColour(Control pane, Colour colour) {
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = ToColorRef(colour);
    SendMessageA(Handle(pane), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void Win32FrontEnd::CaretToEnd(Control pane) {
    // The window text counts a line break as two characters and the pane as
    // one, so this position lies at or beyond the end: the pane puts the
    // caret after its last character.
    const long end = GetWindowTextLengthA(Handle(pane));
    SetSelection(pane, end, end);
    SendMessageA(Handle(pane), EM_SCROLLCARET, 0, 0);
}

void Win32FrontEnd::AppendText(Control pane, std::string_view text) {
    CaretToEnd(pane);
    InsertAtSelection(pane, text);
}

void Win32FrontEnd::InsertAtSelection(Control pane, std::string_view text) {
    StreamInPlainText(Handle(pane), text, SFF_SELECTION);
}

void Win32FrontEnd::DropOldestLines(Control pane, std::size_t bound) {
    HWND window = Handle(pane);
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    const auto length = static_cast<std::size_t>(
        SendMessageA(window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
    if (length <= bound) {
        return;
    }
    // The pane ends each line with one CR: the kept text starts after the
    // first CR from the character before the cut on. No line break comes
    // before it in a piece, so a piece's offsets are the pane's.
    constexpr long kPiece = 16384;
    const long cut = static_cast<long>(length - bound);
    long end = static_cast<long>(length);
    std::string piece(kPiece + 1, '\0');
    for (long from = cut - 1; from < end; from += kPiece) {
        TEXTRANGEA range{{from, std::min(from + kPiece, end)}, piece.data()};
        SendMessageA(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        if (const char* cr = std::strchr(piece.data(), '\r')) {
            end = from + static_cast<long>(cr - piece.data()) + 1;
            break;
        }
    }
    // Drawn once, when all is done: selecting the dropped lines, deleting them
    // and moving the caret back would each repaint the pane, and the pane
    // deletes faster while it draws nothing.
    SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    SetSelection(pane, 0, end);
    StreamInPlainText(window, "", SFF_SELECTION);
    // Undo must not bring back what the bound dropped.
    SendMessageA(window, EM_EMPTYUNDOBUFFER, 0, 0);
    CaretToEnd(pane);
    SendMessageA(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
}

void Win32FrontEnd::ColourAll(Control pane, Colour colour) {
    SetSelection(pane, 0, -1);
    SetSelectionColour(pane, colour);
}

void Win32FrontEnd::ClearUndo(Control pane) {
    // An empty edit of the selection first, as the control's own way for an
    // edit that cannot be undone.
    HWND window = Handle(pane);
    StreamInPlainText(window, "", SFF_SELECTION);
    SendMessageA(window, EM_EMPTYUNDOBUFFER, 0, 0);
}

void Win32FrontEnd::SetBackground(Control c, Colour colour) {
    const int index = static_cast<int>(c);
    HWND window = Handle(c);
    if (SpecOf(c).kind == ControlKind::RichPane) {
        SendMessageA(window, EM_SETBKGNDCOLOR, 0, ToColorRef(colour));
    }
    if (brushes_[index] != nullptr) {
        DeleteObject(brushes_[index]);
    }
    brushes_[index] = CreateSolidBrush(ToColorRef(colour));
    backgrounds_[index] = colour;
    InvalidateRect(window, nullptr, TRUE);
}

Colour Win32FrontEnd::Background(Control c) { return backgrounds_[static_cast<int>(c)]; }

void Win32FrontEnd::SetFont(Control c, const FontSpec& font) {
    auto made = std::find_if(fonts_.begin(), fonts_.end(),
                             [&font](const auto& entry) { return entry.first == font; });
    if (made == fonts_.end()) {
        const LOGFONTA description = ToLogFont(font);
        made = fonts_.insert(made, {font, CreateFontIndirectA(&description)});
    }
    SendMessageA(Handle(c), WM_SETFONT, reinterpret_cast<WPARAM>(made->second), TRUE);
}

void Win32FrontEnd::SetMaxTextLength(Control pane, long length) {
    SendMessageA(Handle(pane), EM_EXLIMITTEXT, 0, length);
}

void Win32FrontEnd::EnableLinkDetection(Control pane) {
    HWND window = Handle(pane);
    SendMessageA(window, EM_AUTOURLDETECT, TRUE, 0);
    SendMessageA(window, EM_SETEVENTMASK, 0, ENM_LINK);
}

// --- Selections -------------------------------------------------------------

std::string Win32FrontEnd::SelectedText(Control pane) {
    CHARRANGE range{};
    SendMessageA(Handle(pane), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    if (range.cpMax <= range.cpMin) {
        return {};
    }
    // Each line break of the selection becomes two bytes.
    std::string text(static_cast<std::size_t>(range.cpMax - range.cpMin) * 2 + 1, '\0');
    GETTEXTEX request{};
    request.cb = static_cast<DWORD>(text.size());
    request.flags = GT_SELECTION | GT_USECRLF;
    request.codepage = CP_ACP;
    const auto length = SendMessageA(Handle(pane), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
    return text;
}

void Win32FrontEnd::CollapseSelection(Control pane) {
    CHARRANGE range{};
    SendMessageA(Handle(pane), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SetSelection(pane, range.cpMax, range.cpMax);
}

std::string Win32FrontEnd::LineAtSelection(Control pane) {
    HWND window = Handle(pane);
    CHARRANGE range{};
    SendMessageA(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    const auto line = SendMessageA(window, EM_EXLINEFROMCHAR, 0, range.cpMin);
    const auto first = SendMessageA(window, EM_LINEINDEX, line, 0);
    const auto length = SendMessageA(window, EM_LINELENGTH, first, 0);
    if (first < 0 || length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    TEXTRANGEA request{{static_cast<LONG>(first), static_cast<LONG>(first + length)}, text.data()};
    const auto copied =
        SendMessageA(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&request));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return text;
}

}  // namespace quippet::win32
