// The one way the client writes its own lines into ChatPane.
#include "window/client.h"

namespace quippet {

void Client::MoveCaretToEnd() {
    // The window text counts a line break as two characters and the pane as
    // one, so this position lies at or beyond the end: the pane puts the
    // caret after its last character.
    const long end = fe_.TextLength(Control::ChatPane);
    fe_.SetSelection(Control::ChatPane, end, end);
    fe_.ScrollCaret(Control::ChatPane);
}

void Client::AppendChatLine(std::string_view line) {
    MoveCaretToEnd();
    std::string text(line);
    text += "\r\n";
    fe_.ReplaceSelection(Control::ChatPane, text, true);
    fe_.Focus(Control::InputPane);
    PumpMessages();
}

}  // namespace quippet
