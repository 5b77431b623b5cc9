// The hot-key help window and the two commands that only the keys and the menu
// reach: clearing the conversation and adding a line break to the input.
#include "window/client.h"

namespace quippet {

namespace {

constexpr std::string_view kHotKeysText =
    "CTRL+B   Select BG Color\r\n"
    "CTRL+E   Clear Chat\r\n"
    "CTRL+F   Select Font\r\n"
    "CTRL+H   ShowHotkeys\r\n"
    "CTRL+J   Show Log\r\n"
    "CTRL+K   Close Program\r\n"
    "CTRL+L   List Users\r\n"
    "CTRL+M   Minimize\r\n"
    "CTRL+N   Save Settings\r\n"
    "CTRL+O  Tog UsersW Font\r\n"
    "CTRL+P   Toggle PopUp\r\n"
    "CTRL+Q   ReSend Last\r\n"
    "CTRL+R   Print Chat\r\n"
    "CTRL+S   Send Message\r\n"
    "CTRL+T   Toggle OnTop\r\n"
    "CTRL+U   Recover Last\r\n"
    "CTRL+W   Toggle MI Mode\r\n"
    " \r\n"
    "F1      Toggle Time Stamp\r\n"
    "F8      Insert a CRLF\r\n"
    "Alt+Enter  Insert a CRLF\r\n"
    "Enter Key   Send Message\r\n";

}  // namespace

void Client::ShowHotKeys() {
    forms_.Show(Control::HotKeysWindow, ShowMode::Normal);
    controls_.SetText(Control::HotKeysText, kHotKeysText);
    controls_.Focus(Control::InputPane);
}

// The next text typed or shown takes the text colour.
void Client::ClearChat() {
    logShare_ = 0;
    controls_.SetText(Control::ChatPane, "");
    panes_.ColourAll(Control::ChatPane, state_.textColour);
    // The caret at the end, as the user's place: what arrives comes after it.
    panes_.CaretToEnd(Control::ChatPane);
}

// Always at the end of the text, wherever the caret was, and the caret after
// it.
void Client::InsertLineBreak() {
    panes_.CaretToEnd(Control::InputPane);
    panes_.InsertAtSelection(Control::InputPane, "\r\n");
}

bool Client::OnMenuCharacter(char character) {
    if (character != '\r') {
        return false;
    }
    InsertLineBreak();
    return true;
}

}  // namespace quippet
