// Finding in the conversation: the Find dialog, F3 and Shift+F3.
#include "text/pane_units.h"
#include "window/client.h"
#include "window/find_text.h"

namespace quippet {

// Sends each search through FindInChat and keeps the dialog's last request in find_. The two key
// commands reuse its text and case setting but choose their own direction. Until
// OnFindDialogClosed clears findDialogOpen_, the forward key searches instead of opening the
// dialog.
void Client::FindNextOrOpenFind() {
    if (findDialogOpen_) {
        FindInChat(true);
    } else {
        ShowFindDialog();
    }
}

void Client::FindPrevious() { FindInChat(false); }

void Client::OnFindNext(const FindRequest& request) {
    find_ = request;
    FindInChat(request.down);
}

void Client::OnFindDialogClosed() { findDialogOpen_ = false; }

void Client::ShowFindDialog() {
    findDialogOpen_ = true;
    dialogs_.ShowFindDialog(find_);
}

// Down from the selection's end, up from its start: the match selected last
// is passed over.
void Client::FindInChat(bool down) {
    // Before a first request there is nothing to repeat, so the dialog asks for the text.
    if (find_.text.empty()) {
        ShowFindDialog();
        return;
    }
    const std::string text = controls_.Text(Control::ChatPane);
    const PaneRange selection = panes_.Selection(Control::ChatPane);
    const std::size_t from = TextOffset(text, down ? selection.end : selection.first);
    std::optional<TextSpan> found = FindInText(text, find_.text, from, down, find_.matchCase);
    const bool wrapped = !found;
    if (wrapped) {
        // The second pass covers the whole text, so a lone match is found again: with "ab"
        // selected at 3 to 5 in "ab ab", down from 5 fails and 0 gives 0 to 2.
        found = FindInText(text, find_.text, down ? 0 : text.size(), down, find_.matchCase);
    }
    if (!found) {
        controls_.SetText(Control::StatusBar, "Cannot find \"" + find_.text + "\"");
        return;
    }
    panes_.Select(Control::ChatPane, PaneOffset(text, found->first), PaneOffset(text, found->end));
    if (wrapped) {
        controls_.SetText(Control::StatusBar,
                          down ? "Passed the end of the conversation, found from the top"
                               : "Passed the top of the conversation, found from the end");
    }
}

}  // namespace quippet
