// The client's windows, controls, rich-edit panes, popup menu and tray icon, as
// one role of the front end. A pure interface; testing/null_roles.h has one that
// does nothing and reads as empty, for test doubles to start from.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/font_spec.h"
#include "window/controls.h"
#include "window/input.h"

namespace quippet {

class EventSink;

enum class ShowMode { Hide, Normal };

// A rich-edit pane's own editing commands.
enum class PaneEdit { Undo, Cut, Copy, Paste, Clear };

// The pointer's shape over a control.
enum class PointerShape { FourWayArrow, UpDownArrow, LeftRightArrow };

// The items of PopupMenu, top to bottom.
enum class MenuItem {
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    SaveDefaults,
    SearchSelection,
    SaveScratch,
    ClearChat,
    ToggleAutoRecord,
    DisplayChatLog,
    ToggleSound,
    PrintChat,
    About,
    Count
};

// A part of a text a pane draws in a colour of its own: characters `first` to
// before `end`, a line break counting one.
struct ColouredSpan {
    long first;
    long end;
    Colour colour;
};

class Widgets {
public:
    virtual ~Widgets() = default;

    // Where the front end delivers the user's events.
    virtual void SetEventSink(EventSink* sink) = 0;

    // --- Windows -------------------------------------------------------------
    // Creates a window or control of the table, hidden when it is a form.
    virtual void Create(const ControlSpec& entry) = 0;
    virtual void Show(Control form, ShowMode mode) = 0;
    virtual void BringToForeground(Control form) = 0;
    // The form is the window the user works in (the system's foreground).
    virtual bool IsForeground(Control form) = 0;
    // The form's taskbar button flashes until the user brings it forward.
    virtual void FlashUntilForeground(Control form) = 0;
    virtual void SetTopmost(Control form, bool topmost) = 0;
    // Outer rectangle: screen coordinates for forms, parent client
    // coordinates for controls.
    virtual Rect WindowRect(Control c) = 0;
    // A pane whose view showed its end shows it after the move too.
    virtual void Move(Control c, const Rect& place) = 0;
    virtual void ClientSize(Control form, int& width, int& height) = 0;
    // The desktop's work area in screen coordinates; empty when not known.
    virtual Rect WorkArea() = 0;

    // --- Controls ------------------------------------------------------------
    // A pane's text shows each line break as CR LF.
    virtual std::string Text(Control c) = 0;
    virtual void SetText(Control c, std::string_view text) = 0;
    virtual void Enable(Control c, bool enabled) = 0;
    virtual bool IsEnabled(Control c) = 0;
    virtual void SetReadOnly(Control c, bool readOnly) = 0;
    virtual bool IsChecked(Control c) = 0;
    virtual void SetChecked(Control c, bool checked) = 0;
    virtual void Focus(Control c) = 0;

    // --- Rich-edit panes (text goes in as plain text, never parsed) ------------
    // Puts the caret after the last character, nothing selected, in view.
    virtual void CaretToEnd(Control pane) = 0;
    // Adds the text after the last character, as an edit Undo takes back,
    // draws its spans in their colours and drops the oldest whole lines past
    // `bound` as DropOldestLines does, leaving the user's caret, selection and
    // view on the text they were on: a caret at the very end stays at the
    // end, and a view showing the end goes on showing it. The pane is drawn
    // once, when all is done. Answers how many characters were dropped.
    virtual std::size_t AppendText(Control pane, std::string_view text,
                                   std::span<const ColouredSpan> spans, std::size_t bound) = 0;
    // Replaces the selection by the text, as an edit Undo takes back.
    virtual void InsertAtSelection(Control pane, std::string_view text) = 0;
    // Drops the pane's oldest whole lines until it holds at most `bound`
    // characters (a line break counts one), whatever characters they hold, as
    // no edit Undo takes back; the caret, the selection and the view stay on
    // the text they were on.
    virtual void DropOldestLines(Control pane, std::size_t bound) = 0;
    // The characters the pane holds, a line break counting one.
    virtual std::size_t TextLength(Control pane) = 0;
    // Gives every character, and what is typed or inserted later, this
    // colour; the whole text is left selected.
    virtual void ColourAll(Control pane, Colour colour) = 0;
    // Nothing the pane holds can be undone any more.
    virtual void ClearUndo(Control pane) = 0;
    // Background of a pane or control.
    virtual void SetBackground(Control c, Colour colour) = 0;
    virtual Colour Background(Control c) = 0;
    // The front end keeps the font object made for each description.
    virtual void SetFont(Control c, const FontSpec& font) = 0;
    virtual void SetMaxTextLength(Control pane, long length) = 0;
    virtual void EnableLinkDetection(Control pane) = 0;

    // --- Selections, for the commands that act on them --------------------------
    // The selected text, each line break as CR LF.
    virtual std::string SelectedText(Control pane) = 0;
    // Nothing selected any more, the caret at the selection's end.
    virtual void CollapseSelection(Control pane) = 0;
    // The line holding the selection's start (the caret's line when nothing
    // is selected), without its line break.
    virtual std::string LineAtSelection(Control pane) = 0;

    // --- Editing, the popup menu and the pointer ----------------------------------
    // The pane runs its own command; a paste takes the clipboard as plain text.
    virtual void Edit(Control pane, PaneEdit edit) = 0;
    // Selects start..end (-1: the end) and scrolls the caret into view.
    virtual void Select(Control pane, long start, long end) = 0;
    // The control of the client's that has the keyboard focus, if any.
    virtual std::optional<Control> FocusedControl() = 0;
    // Opens PopupMenu with its top-left corner at the point; the chosen item
    // arrives as a menu item.
    virtual void OpenPopupMenu(Point at) = 0;
    // Where a pane shows its caret, on the screen.
    virtual Point CaretPosition(Control pane) = 0;
    // Where the pointer was, on the screen, when the mouse event being handled
    // happened.
    virtual Point PointerPosition() = 0;
    // The control receives every pointer event until released.
    virtual void CapturePointer(Control c) = 0;
    virtual void ReleasePointer() = 0;
    virtual void SetPointerShape(Control c, PointerShape shape) = 0;

    // --- PopupMenu and the tray icon -------------------------------------------
    // Builds PopupMenu as the drop-down of MainWindow's one captionless
    // menu-bar entry.
    virtual void CreatePopupMenu() = 0;
    virtual void SetMenuItemText(MenuItem item, std::string_view label) = 0;
    virtual void AddTrayIcon(std::string_view tip) = 0;
    virtual void DeleteTrayIcon() = 0;
    // A notification beside the tray icon; the icon's tip stays.
    virtual void ShowTrayBalloon(std::string_view title, std::string_view text) = 0;
};

}  // namespace quippet
