// The client's rich-edit panes, by intent, as one role of the front end: text
// goes in as plain text, never parsed, and the pane keeps the user's caret,
// selection and view. A pure interface; testing/null_roles.h has one that
// does nothing and reads as empty.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/colour.h"
#include "platform/control.h"
#include "platform/geometry.h"

namespace quippet {

// A rich-edit pane's own editing commands.
enum class PaneEdit { Undo, Cut, Copy, Paste, Clear };

// A part of a text a pane draws in a colour of its own: characters `first` to
// before `end`, a line break counting one.
struct ColouredSpan {
    long first;
    long end;
    Colour colour;
};

// Characters `first` to before `end` of a pane, a line break counting one.
struct PaneRange {
    long first = 0;
    long end = 0;
    friend bool operator==(const PaneRange&, const PaneRange&) = default;
};

// Whether the selection starts on the pane's first line and ends on its
// last, as the pane shows them (a wrapped line counting as lines).
struct CaretLines {
    bool onFirst = false;
    bool onLast = false;
};

class Panes {
public:
    virtual ~Panes() = default;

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
    virtual void SetMaxTextLength(Control pane, long length) = 0;
    // A batch of changes drawn once: the pane is not drawn from HoldDrawing
    // on, whatever changes, until DrawOnce draws it as it then is.
    virtual void HoldDrawing(Control pane) = 0;
    virtual void DrawOnce(Control pane) = 0;
    virtual void EnableLinkDetection(Control pane) = 0;
    // While the pane is disabled it is drawn in the system's colour for a
    // disabled control, and while it is also empty it shows `cue` in grey.
    virtual void SetDisabledLook(Control pane, std::string_view cue) = 0;

    // --- Selections, for the commands that act on them --------------------------
    virtual PaneRange Selection(Control pane) = 0;
    virtual CaretLines CaretLinesOf(Control pane) = 0;
    // The selected text, each line break as CR LF.
    virtual std::string SelectedText(Control pane) = 0;
    // Nothing selected any more, the caret at the selection's end.
    virtual void CollapseSelection(Control pane) = 0;
    // The line holding the selection's start (the caret's line when nothing
    // is selected), without its line break.
    virtual std::string LineAtSelection(Control pane) = 0;
    // The pane runs its own command; a paste takes the clipboard as plain text.
    virtual void Edit(Control pane, PaneEdit edit) = 0;
    // Selects start..end (-1: the end) and scrolls the caret into view.
    virtual void Select(Control pane, long start, long end) = 0;
    // Where a pane shows its caret, on the screen.
    virtual Point CaretPosition(Control pane) = 0;
};

}  // namespace quippet
