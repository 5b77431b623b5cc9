// The client's windows, controls, rich-edit panes, popup menu and tray icon, as
// one role of the front end. Every method does nothing (or reads as empty) until
// a front end overrides it, so a test double overrides only what it checks.
#pragma once

#include <cstddef>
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

class Widgets {
public:
    virtual ~Widgets() = default;

    // Where the front end delivers the user's events.
    virtual void SetEventSink(EventSink* /*sink*/) {}

    // --- Windows -------------------------------------------------------------
    // Creates a window or control of the table, hidden when it is a form.
    virtual void Create(const ControlSpec& /*entry*/) {}
    virtual void Show(Control /*form*/, ShowMode /*mode*/) {}
    virtual void BringToForeground(Control /*form*/) {}
    virtual void SetTopmost(Control /*form*/, bool /*topmost*/) {}
    // Outer rectangle: screen coordinates for forms, parent client
    // coordinates for controls.
    virtual Rect WindowRect(Control /*c*/) { return {}; }
    virtual void Move(Control /*c*/, const Rect& /*place*/) {}
    virtual void ClientSize(Control /*form*/, int& /*width*/, int& /*height*/) {}
    // The desktop's work area in screen coordinates; empty when not known.
    virtual Rect WorkArea() { return {}; }

    // --- Controls ------------------------------------------------------------
    // A pane's text shows each line break as CR LF.
    virtual std::string Text(Control /*c*/) { return {}; }
    virtual void SetText(Control /*c*/, std::string_view /*text*/) {}
    virtual void Enable(Control /*c*/, bool /*enabled*/) {}
    virtual bool IsEnabled(Control /*c*/) { return false; }
    virtual void SetReadOnly(Control /*c*/, bool /*readOnly*/) {}
    virtual bool IsChecked(Control /*c*/) { return false; }
    virtual void SetChecked(Control /*c*/, bool /*checked*/) {}
    virtual void Focus(Control /*c*/) {}

    // --- Rich-edit panes (text goes in as plain text, never parsed) ------------
    // Puts the caret after the last character, nothing selected, in view.
    virtual void CaretToEnd(Control /*pane*/) {}
    // Adds the text after the last character, as an edit Undo takes back;
    // the caret ends after it, in view.
    virtual void AppendText(Control /*pane*/, std::string_view /*text*/) {}
    // Replaces the selection by the text, as an edit Undo takes back.
    virtual void InsertAtSelection(Control /*pane*/, std::string_view /*text*/) {}
    // Drops the pane's oldest whole lines until it holds at most `bound`
    // characters (a line break counts one), as no edit Undo takes back;
    // after a drop the caret is after the last character, in view.
    virtual void DropOldestLines(Control /*pane*/, std::size_t /*bound*/) {}
    // Gives every character, and what is typed or inserted later, this
    // colour; the whole text is left selected.
    virtual void ColourAll(Control /*pane*/, Colour /*colour*/) {}
    // Nothing the pane holds can be undone any more.
    virtual void ClearUndo(Control /*pane*/) {}
    // Background of a pane or control.
    virtual void SetBackground(Control /*c*/, Colour /*colour*/) {}
    virtual Colour Background(Control /*c*/) { return 0; }
    // The front end keeps the font object made for each description.
    virtual void SetFont(Control /*c*/, const FontSpec& /*font*/) {}
    virtual void SetMaxTextLength(Control /*pane*/, long /*length*/) {}
    virtual void EnableLinkDetection(Control /*pane*/) {}

    // --- Selections, for the commands that act on them --------------------------
    // The selected text, each line break as CR LF.
    virtual std::string SelectedText(Control /*pane*/) { return {}; }
    // Nothing selected any more, the caret at the selection's end.
    virtual void CollapseSelection(Control /*pane*/) {}
    // The line holding the selection's start (the caret's line when nothing
    // is selected), without its line break.
    virtual std::string LineAtSelection(Control /*pane*/) { return {}; }

    // --- Editing, the popup menu and the pointer ----------------------------------
    // The pane runs its own command; a paste takes the clipboard as plain text.
    virtual void Edit(Control /*pane*/, PaneEdit /*edit*/) {}
    // Selects start..end (-1: the end) and scrolls the caret into view.
    virtual void Select(Control /*pane*/, long /*start*/, long /*end*/) {}
    virtual bool HasFocus(Control /*c*/) { return false; }
    // Opens PopupMenu with its top-left corner at the point; the chosen item
    // arrives as a menu item.
    virtual void OpenPopupMenu(Point /*at*/) {}
    // Where a pane shows its caret, on the screen.
    virtual Point CaretPosition(Control /*pane*/) { return {}; }
    // Where the pointer was, on the screen, when the mouse event being handled
    // happened.
    virtual Point PointerPosition() { return {}; }
    // The control receives every pointer event until released.
    virtual void CapturePointer(Control /*c*/) {}
    virtual void ReleasePointer() {}
    virtual void SetPointerShape(Control /*c*/, PointerShape /*shape*/) {}

    // --- PopupMenu and the tray icon -------------------------------------------
    // Builds PopupMenu as the drop-down of MainWindow's one captionless
    // menu-bar entry.
    virtual void CreatePopupMenu() {}
    virtual void SetMenuItemText(MenuItem /*item*/, std::string_view /*label*/) {}
    virtual void AddTrayIcon(std::string_view /*tip*/) {}
    virtual void DeleteTrayIcon() {}
};

}  // namespace quippet
