// Sending chat lines and commands; suspending the incoming display.
#include "window/client.h"

namespace quippet {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kTripleLineBreak = "\r\n\r\n\r\n";

// Two or more empty lines typed in a row go out as one line break, so the
// words around them stay apart; one empty line stays.
std::string CollapseEmptyLines(std::string text) {
    for (auto at = text.find(kTripleLineBreak); at != std::string::npos;
         at = text.find(kTripleLineBreak, at + kLineBreak.size())) {
        std::size_t end = at;
        while (std::string_view(text).substr(end).starts_with(kLineBreak)) {
            end += kLineBreak.size();
        }
        text.replace(at, end - at, kLineBreak);
    }
    return text;
}

}  // namespace

// SendButton stays disabled for half a second after a send, so a second
// Enter, Ctrl+S or click sends nothing; the window answers meanwhile, and
// what the user types stays in InputPane.
void Client::SendClick() { SendLine(LineFrom::User); }

void Client::SendLine(LineFrom from) {
    if (!controls_.IsEnabled(Control::SendButton)) {
        return;
    }
    HoldSendButton();
    SendInputLine(from);
}

void Client::HoldSendButton() {
    controls_.Enable(Control::SendButton, false);
    sendButtonAfterHold_ = true;
    ArmTimer(scheduler_, sendHold_);
}

void Client::EndSendHold() {
    StopTimer(scheduler_, sendHold_);
    controls_.SetText(Control::SendButton, "Send");
    controls_.Enable(Control::SendButton, sendButtonAfterHold_);
}

// What the link's changes ask of SendButton during the hold waits for its end.
void Client::EnableSendButton(bool enabled) {
    if (SendIsHeld()) {
        sendButtonAfterHold_ = enabled;
    } else if (controls_.IsEnabled(Control::SendButton) != enabled) {
        controls_.Enable(Control::SendButton, enabled);
    }
}

void Client::SendInputLine(LineFrom from) {
    const std::string typed = controls_.Text(Control::InputPane);
    if (typed.empty()) {
        controls_.SetText(Control::SendButton, "??");
        return;
    }
    if (typed.find("/away") != std::string::npos) {
        ClearAwayHistory();
    }
    const std::string text = CollapseEmptyLines(typed);
    state_.lastLine = text;
    if (from == LineFrom::User) {
        history_.Add(text);
    } else {
        history_.Restart();
    }
    AfterSend(session_.SendChatLine(text));
}

// A stream that cannot take the line at once sends nothing: the line is
// reported as not sent rather than judged by the previous send's result.
void Client::AfterSend(bool sent) {
    if (!sent) {
        AppendChatLine("Server not Connected");
    }
    controls_.SetText(Control::InputPane, "");
    panes_.ColourAll(Control::InputPane, state_.textColour);
    panes_.ClearUndo(Control::InputPane);
    controls_.Focus(Control::InputPane);
}

bool Client::SendIsHeld() const { return sendHold_.enabled; }

// The commands that send a line of their own would replace what the user
// typed by a line they could not send while the send is held.
void Client::ListUsers() {
    if (SendIsHeld()) {
        return;
    }
    controls_.SetText(Control::InputPane, "/users");
    SendLine(LineFrom::Client);
}

// Only from the first line up and the last line down: elsewhere the keys
// move the caret through the lines of the text.
bool Client::WalkHistory(int step) {
    const CaretLines lines = panes_.CaretLinesOf(Control::InputPane);
    if (!(step < 0 ? lines.onFirst : lines.onLast)) {
        return false;
    }
    const std::optional<std::string> line = history_.Step(step, controls_.Text(Control::InputPane));
    if (!line) {
        return false;
    }
    controls_.SetText(Control::InputPane, *line);
    panes_.CaretToEnd(Control::InputPane);
    return true;
}

void Client::RecoverLastLine() { controls_.SetText(Control::InputPane, state_.lastLine); }

void Client::ResendLastLine() {
    if (SendIsHeld()) {
        return;
    }
    controls_.SetText(Control::InputPane, state_.lastLine);
    SendLine(LineFrom::Client);
}

void Client::TogglePolling() {
    if (!state_.pollingSuspended.IsOn()) {
        state_.pollingSuspended = 1;
        controls_.SetText(Control::PollingButton, "Polling Suspended");
        controls_.SetText(Control::StatusBar, "Incoming Chat are Suspended");
    } else {
        state_.pollingSuspended = 0;
        AppendChatLine(state_.heldText);
        state_.heldText.clear();
        controls_.SetText(Control::PollingButton, "Polling Active");
        controls_.SetText(Control::StatusBar, "Incoming Chat are Resumed");
    }
}

}  // namespace quippet
