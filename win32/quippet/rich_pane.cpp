// The rich-edit panes: selection, plain-text insertion, the drop of old lines
// and colours. Text crosses as UTF-16; positions are the pane's own (UTF-16
// code units, a line break one), as the core gives them.
#include "win32/quippet/win32_panes.h"

#include <algorithm>
#include <cstring>

#include "colours.h"
#include "win32/common/utf16_text.h"

namespace quippet::win32 {

namespace {

// The pane's own code page for UTF-16 text.
constexpr UINT kUtf16 = 1200;

// Hands the stream whole UTF-16 code units, never half of one, and never
// ends a piece between the two units of a character past U+FFFF or between
// the CR and the LF of a line break: the pane reads each piece on its own
// (Wine's takes a CR LF cut in two for two line breaks).
DWORD CALLBACK ReadPlainText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto& rest = *reinterpret_cast<std::wstring_view*>(cookie);
    std::size_t count = std::min(rest.size(), static_cast<std::size_t>(size) / sizeof(wchar_t));
    if (count > 1 && count < rest.size() &&
        (rest[count - 1] == L'\r' || IS_HIGH_SURROGATE(rest[count - 1]))) {
        --count;
    }
    std::memcpy(buffer, rest.data(), count * sizeof(wchar_t));
    rest.remove_prefix(count);
    *read = static_cast<LONG>(count * sizeof(wchar_t));
    return 0;
}

// Text given to EM_REPLACESEL, WM_SETTEXT or EM_SETTEXTEX that starts with
// "{\rtf" is read as rich text; a text stream never is. A stream into the
// selection is an ordinary undoable edit and takes the selection's format.
void StreamInPlainText(HWND pane, std::string_view text, WPARAM format) {
    const std::wstring wide = Utf16(text);
    std::wstring_view rest = wide;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&rest), 0, ReadPlainText};
    SendMessageW(pane, EM_STREAMIN, SF_TEXT | SF_UNICODE | format,
                 reinterpret_cast<LPARAM>(&stream));
}

long PaneLength(HWND pane) {
    GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, kUtf16};
    return static_cast<long>(
        SendMessageW(pane, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
}

CHARRANGE Selection(HWND pane) {
    CHARRANGE range{};
    SendMessageW(pane, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

// The pane shows its last line: nothing is below its view.
bool ShowsTheEnd(HWND pane) {
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (GetScrollInfo(pane, SB_VERT, &info) == FALSE) {
        return true;  // no scroll bar: all of the text is in view
    }
    return info.nPos + static_cast<int>(info.nPage) >= info.nMax;
}

// Where the user is in a pane: the selection, the view's place in the text
// in pixels, and whether the view shows the end.
struct PaneView {
    CHARRANGE selection;
    bool caretAtEnd;
    POINT scroll;
    bool atEnd;
};

POINT ScrollPosition(HWND pane) {
    POINT at{};
    SendMessageW(pane, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&at));
    return at;
}

PaneView TakeView(HWND pane) {
    const CHARRANGE selection = Selection(pane);
    return {selection, selection.cpMin == selection.cpMax && selection.cpMax >= PaneLength(pane),
            ScrollPosition(pane), ShowsTheEnd(pane)};
}

// How far below the first character another one starts, in pixels.
LONG HeightAbove(HWND pane, long character) {
    POINTL first{};
    POINTL at{};
    SendMessageW(pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
    SendMessageW(pane, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), character);
    return at.y - first.y;
}

// Puts the user back after an edit that removed `removed` characters, `height`
// pixels of text, before the view: the selection on its text (a caret at the
// end at the new end), the same text in view, or the end when it showed. The
// view is placed in pixels: setting the selection may scroll, and a pane's
// lines need not have the height it scrolls a line by.
void RestoreView(HWND pane, const PaneView& view, long removed, LONG height) {
    const auto kept = [removed](LONG at) { return std::max<LONG>(0, at - removed); };
    const long end = PaneLength(pane);
    CHARRANGE selection = view.caretAtEnd
                              ? CHARRANGE{end, end}
                              : CHARRANGE{kept(view.selection.cpMin), kept(view.selection.cpMax)};
    SendMessageW(pane, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (view.atEnd) {
        SendMessageW(pane, WM_VSCROLL, SB_BOTTOM, 0);
    } else {
        POINT at{view.scroll.x, std::max<LONG>(0, view.scroll.y - height)};
        SendMessageW(pane, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&at));
    }
}

// Drawing stays off while a pane's text changes, and the pane, its scroll
// bar among it, is drawn once when it is done.
void StopDrawing(HWND pane) { SendMessageW(pane, WM_SETREDRAW, FALSE, 0); }

void DrawAgain(HWND pane) {
    SendMessageW(pane, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(pane, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace

void Win32Panes::SetPaneText(Control pane, std::string_view text) {
    StreamInPlainText(Handle(pane), text, 0);
}

void Win32Panes::SetSelection(Control pane, long start, long end) {
    CHARRANGE range{start, end};
    SendMessageW(Handle(pane), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void Win32Panes::SetSelectionColour(Control pane, Colour colour) {
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = ToColorRef(colour);
    SendMessageW(Handle(pane), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void Win32Panes::CaretToEnd(Control pane) {
    // The window text counts a line break as two characters and the pane as
    // one, so this position lies at or beyond the end: the pane puts the
    // caret after its last character.
    const long end = GetWindowTextLengthW(Handle(pane));
    SetSelection(pane, end, end);
    SendMessageW(Handle(pane), EM_SCROLLCARET, 0, 0);
}

std::size_t Win32Panes::AppendText(Control pane, std::string_view text,
                                   std::span<const ColouredSpan> spans, std::size_t bound) {
    // Drawn once, when all is done: the pane draws itself at every step
    // otherwise, and works faster while it draws nothing.
    HWND window = Handle(pane);
    const PaneView view = TakeView(window);
    StopDrawing(window);
    const long start = PaneLength(window);
    SetSelection(pane, start, start);
    InsertAtSelection(pane, text);
    for (const ColouredSpan& span : spans) {
        SetSelection(pane, start + span.first, start + span.end);
        SetSelectionColour(pane, span.colour);
    }
    const DroppedLines dropped = DropLinesPast(pane, bound);
    RestoreView(window, view, dropped.characters, dropped.height);
    DrawAgain(window);
    return static_cast<std::size_t>(dropped.characters);
}

bool Win32Panes::ShowsItsEnd(Control pane) { return ShowsTheEnd(Handle(pane)); }

void Win32Panes::ShowEnd(Control pane) {
    // Once the move's own messages are handled.
    PostMessageW(Handle(pane), WM_VSCROLL, SB_BOTTOM, 0);
}

std::size_t Win32Panes::TextLength(Control pane) {
    return static_cast<std::size_t>(std::max(0L, PaneLength(Handle(pane))));
}

void Win32Panes::InsertAtSelection(Control pane, std::string_view text) {
    StreamInPlainText(Handle(pane), text, SFF_SELECTION);
}

void Win32Panes::DropOldestLines(Control pane, std::size_t bound) {
    HWND window = Handle(pane);
    if (static_cast<std::size_t>(PaneLength(window)) <= bound) {
        return;
    }
    const PaneView view = TakeView(window);
    StopDrawing(window);
    const DroppedLines dropped = DropLinesPast(pane, bound);
    RestoreView(window, view, dropped.characters, dropped.height);
    DrawAgain(window);
}

Win32Panes::DroppedLines Win32Panes::DropLinesPast(Control pane, std::size_t bound) {
    HWND window = Handle(pane);
    const auto length = static_cast<std::size_t>(PaneLength(window));
    if (length <= bound) {
        return {};
    }
    // The pane ends each line with one CR: the kept text starts after the
    // first CR from the character before the cut on. The pane finds it
    // itself: a copy of its text ends at the first NUL it holds.
    const long cut = static_cast<long>(length - bound);
    FINDTEXTEXW lineEnd{{cut - 1, -1}, L"\r", {0, 0}};
    const LRESULT found =
        SendMessageW(window, EM_FINDTEXTEXW, FR_DOWN, reinterpret_cast<LPARAM>(&lineEnd));
    const long end = found < 0 ? static_cast<long>(length) : static_cast<long>(found) + 1;
    const LONG height = HeightAbove(window, end);
    SetSelection(pane, 0, end);
    StreamInPlainText(window, "", SFF_SELECTION);
    // Undo must not bring back what the bound dropped.
    SendMessageW(window, EM_EMPTYUNDOBUFFER, 0, 0);
    return {end, height};
}

void Win32Panes::ColourAll(Control pane, Colour colour) {
    SetSelection(pane, 0, -1);
    SetSelectionColour(pane, colour);
}

void Win32Panes::ClearUndo(Control pane) {
    // An empty edit of the selection first, as the control's own way for an
    // edit that cannot be undone.
    HWND window = Handle(pane);
    StreamInPlainText(window, "", SFF_SELECTION);
    SendMessageW(window, EM_EMPTYUNDOBUFFER, 0, 0);
}

void Win32Panes::SetMaxTextLength(Control pane, long length) {
    SendMessageW(Handle(pane), EM_EXLIMITTEXT, 0, length);
}

void Win32Panes::HoldDrawing(Control pane) { StopDrawing(Handle(pane)); }

void Win32Panes::DrawOnce(Control pane) { DrawAgain(Handle(pane)); }

void Win32Panes::EnableLinkDetection(Control pane) {
    HWND window = Handle(pane);
    SendMessageW(window, EM_AUTOURLDETECT, TRUE, 0);
    SendMessageW(window, EM_SETEVENTMASK, 0, ENM_LINK);
}

// --- Selections -------------------------------------------------------------

std::string Win32Panes::SelectedText(Control pane) {
    CHARRANGE range{};
    SendMessageW(Handle(pane), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    if (range.cpMax <= range.cpMin) {
        return {};
    }
    // Each line break of the selection becomes two units.
    std::wstring text(static_cast<std::size_t>(range.cpMax - range.cpMin) * 2 + 1, L'\0');
    GETTEXTEX request{};
    request.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    request.flags = GT_SELECTION | GT_USECRLF;
    request.codepage = kUtf16;
    const auto length = SendMessageW(Handle(pane), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
    return Utf8(text);
}

void Win32Panes::CollapseSelection(Control pane) {
    CHARRANGE range{};
    SendMessageW(Handle(pane), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    SetSelection(pane, range.cpMax, range.cpMax);
}

std::string Win32Panes::LineAtSelection(Control pane) {
    HWND window = Handle(pane);
    CHARRANGE range{};
    SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    const auto line = SendMessageW(window, EM_EXLINEFROMCHAR, 0, range.cpMin);
    const auto first = SendMessageW(window, EM_LINEINDEX, line, 0);
    const auto length = SendMessageW(window, EM_LINELENGTH, first, 0);
    if (first < 0 || length <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    TEXTRANGEW request{{static_cast<LONG>(first), static_cast<LONG>(first + length)}, text.data()};
    const auto copied =
        SendMessageW(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&request));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return Utf8(text);
}

}  // namespace quippet::win32
