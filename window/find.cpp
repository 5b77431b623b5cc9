// Finding in the conversation: the Find dialog, F3 and Shift+F3.
#include "window/client.h"
#include "window/find_text.h"

namespace quippet {

namespace {

// A pane keeps a line break as one position; its window text shows it as
// CR LF.
long PanePosition(std::string_view text, std::size_t at) {
    long position = static_cast<long>(at);
    for (auto crlf = text.find("\r\n"); crlf != std::string_view::npos && crlf < at;
         crlf = text.find("\r\n", crlf + 2)) {
        --position;
    }
    return position;
}

std::size_t TextOffset(std::string_view text, long position) {
    std::size_t at = 0;
    for (long passed = 0; at < text.size() && passed < position; ++passed) {
        at += text.substr(at).starts_with("\r\n") ? 2 : 1;
    }
    return at;
}

}  // namespace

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
        found = FindInText(text, find_.text, down ? 0 : text.size(), down, find_.matchCase);
    }
    if (!found) {
        controls_.SetText(Control::StatusBar, "Cannot find \"" + find_.text + "\"");
        return;
    }
    panes_.Select(Control::ChatPane, PanePosition(text, found->first),
                  PanePosition(text, found->end));
    if (wrapped) {
        controls_.SetText(Control::StatusBar,
                          down ? "Passed the end of the conversation, found from the top"
                               : "Passed the top of the conversation, found from the end");
    }
}

}  // namespace quippet
