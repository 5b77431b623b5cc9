// The one way the client writes its own lines into ChatPane.
#include "window/client.h"

namespace quippet {

void Client::AppendChatLine(std::string_view line) {
    std::string text(line);
    text += "\r\n";
    widgets_.AppendText(Control::ChatPane, text);
    widgets_.DropOldestLines(Control::ChatPane, options_.chatPaneLimit);
    widgets_.Focus(Control::InputPane);
}

}  // namespace quippet
