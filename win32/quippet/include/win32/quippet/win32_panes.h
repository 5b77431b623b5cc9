// The client's rich-edit panes on Win32: plain-text insertion, the drop of old
// lines, colours, selections and the panes' own editing commands, always
// keeping the user's caret, selection and view.
#pragma once

#include "win32/quippet/platform.h"

#include <map>
#include <string>
#include <string_view>

#include "platform/panes.h"
#include "win32/quippet/win32_windows.h"

namespace quippet::win32 {

class Win32Panes final : public Panes {
public:
    explicit Win32Panes(const Win32Windows& windows) : windows_(windows) {}

    // --- Panes (rich_pane.cpp, pane_editing.cpp) -----------------------------
    void CaretToEnd(Control pane) override;
    std::size_t AppendText(Control pane, std::string_view text, std::span<const ColouredSpan> spans,
                           std::size_t bound) override;
    void InsertAtSelection(Control pane, std::string_view text) override;
    void DropOldestLines(Control pane, std::size_t bound) override;
    std::size_t TextLength(Control pane) override;
    void ColourAll(Control pane, Colour colour) override;
    void ClearUndo(Control pane) override;
    void SetMaxTextLength(Control pane, long length) override;
    void HoldDrawing(Control pane) override;
    void DrawOnce(Control pane) override;
    void EnableLinkDetection(Control pane) override;
    void SetDisabledLook(Control pane, std::string_view cue) override;
    PaneRange Selection(Control pane) override;
    CaretLines CaretLinesOf(Control pane) override;
    std::string SelectedText(Control pane) override;
    void CollapseSelection(Control pane) override;
    std::string LineAtSelection(Control pane) override;
    void Edit(Control pane, PaneEdit edit) override;
    void Select(Control pane, long start, long end) override;
    Point CaretPosition(Control pane) override;

    // --- For the forms -------------------------------------------------------------
    // The whole text of a pane, as plain text.
    void SetPaneText(Control pane, std::string_view text);
    // Whether a pane's view shows its last line; scrolls it there.
    bool ShowsItsEnd(Control pane);
    void ShowEnd(Control pane);

    // What a pane looks like while disabled (disabled_look.cpp): its cue and
    // the background the program gave it for its enabled state.
    struct DisabledLook {
        std::wstring cue;
        COLORREF background = 0;
    };

private:
    // A selection (-1 for the end); the colour of the selection's text and of
    // text typed or inserted there.
    void SetSelection(Control pane, long start, long end);
    void SetSelectionColour(Control pane, Colour colour);
    // Drops a pane's oldest whole lines past the bound, drawing left as it is.
    struct DroppedLines {
        long characters = 0;
        LONG height = 0;  // in pixels
    };
    DroppedLines DropLinesPast(Control pane, std::size_t bound);
    HWND Handle(Control c) const { return windows_.Handle(c); }

    const Win32Windows& windows_;
    std::map<Control, DisabledLook> disabledLooks_;
};

}  // namespace quippet::win32
