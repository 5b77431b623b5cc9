// PopupMenu and the editing commands, which act on the pane being edited.
#include "window/client.h"

namespace quippet {

Control Client::EditTarget() {
    return widgets_.FocusedControl() == Control::ChatPane ? Control::ChatPane : Control::InputPane;
}

void Client::ShowPopupMenu(MouseEvent raisedBy) {
    if (raisedBy == MouseEvent{MouseButton::Right, Press::Down}) {
        widgets_.OpenPopupMenu(widgets_.PointerPosition());
    }
}

void Client::ShowPopupMenuAtCaret() {
    widgets_.OpenPopupMenu(widgets_.CaretPosition(EditTarget()));
}

void Client::EditUndo() { widgets_.Edit(EditTarget(), PaneEdit::Undo); }

void Client::EditCut() { widgets_.Edit(EditTarget(), PaneEdit::Cut); }

// The text stays as it is; the selection collapses after it.
void Client::EditCopy() {
    const Control target = EditTarget();
    widgets_.Edit(target, PaneEdit::Copy);
    widgets_.CollapseSelection(target);
}

void Client::EditPaste() { widgets_.Edit(EditTarget(), PaneEdit::Paste); }

void Client::EditDelete() { widgets_.Edit(EditTarget(), PaneEdit::Clear); }

void Client::EditSelectAll() { widgets_.Select(EditTarget(), 0, -1); }

}  // namespace quippet
