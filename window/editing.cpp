// PopupMenu and the editing commands, which act on the pane being edited.
#include "window/client.h"

namespace quippet {

Control Client::EditTarget() {
    return controls_.FocusedControl() == Control::ChatPane ? Control::ChatPane : Control::InputPane;
}

void Client::ShowPopupMenu(MouseEvent raisedBy) {
    if (raisedBy == MouseEvent{MouseButton::Right, Press::Down}) {
        menus_.OpenPopupMenu(pointer_.PointerPosition());
    }
}

void Client::ShowPopupMenuAtCaret() { menus_.OpenPopupMenu(panes_.CaretPosition(EditTarget())); }

void Client::EditUndo() { panes_.Edit(EditTarget(), PaneEdit::Undo); }

void Client::EditCut() { panes_.Edit(EditTarget(), PaneEdit::Cut); }

// The text stays as it is; the selection collapses after it.
void Client::EditCopy() {
    const Control target = EditTarget();
    panes_.Edit(target, PaneEdit::Copy);
    panes_.CollapseSelection(target);
}

void Client::EditPaste() { panes_.Edit(EditTarget(), PaneEdit::Paste); }

void Client::EditDelete() { panes_.Edit(EditTarget(), PaneEdit::Clear); }

void Client::EditSelectAll() { panes_.Select(EditTarget(), 0, -1); }

}  // namespace quippet
