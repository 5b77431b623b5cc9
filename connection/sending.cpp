// Sending chat lines and commands; suspending the incoming display.
#include "window/client.h"

namespace quippet {

namespace {

// Two empty lines typed in a row are taken out of what is sent.
constexpr std::string_view kTripleLineBreak = "\r\n\r\n\r\n";

std::string RemoveTripleLineBreaks(std::string text) {
    for (auto at = text.find(kTripleLineBreak); at != std::string::npos;
         at = text.find(kTripleLineBreak, at)) {
        text.erase(at, kTripleLineBreak.size());
    }
    return text;
}

}  // namespace

void Client::SendClick() {
    if (!fe_.IsEnabled(Control::SendButton)) {
        return;
    }
    fe_.Enable(Control::SendButton, false);
    PumpMessages();
    SendInputLine();
    fe_.Wait(500);
    fe_.SetText(Control::SendButton, "Send");
    fe_.Enable(Control::SendButton, true);
    PumpMessages();
}

void Client::SendInputLine() {
    std::string text = fe_.Text(Control::InputPane);
    if (text.empty()) {
        fe_.SetText(Control::SendButton, "??");
        return;
    }
    if (text.find("/away") != std::string::npos) {
        ClearAwayHistory();
    }
    StopTimer(fe_, pollTimer);
    fe_.Wait(200);
    text = RemoveTripleLineBreaks(text);
    fe_.SetText(Control::InputPane, text);
    state.lastLine = text;
    PumpMessages();

    const std::string line = "<" + fe_.Text(Control::IdBox) + "> " + text;
    // A socket that is not ready for writing sends nothing: the line is
    // reported as not sent rather than judged by the previous send's result.
    state.lastSendResult = WritableTest(state.socket, 0) != 0 ? fe_.Send(state.socket, line) : 0;
    if (state.lastSendResult <= 0) {
        AppendChatLine("Server not Connected");
    }

    fe_.SetText(Control::InputPane, "");
    fe_.SetSelection(Control::InputPane, 0, -1);
    fe_.SetSelectionColour(Control::InputPane, state.textColour);
    fe_.ReplaceSelection(Control::InputPane, "", false);
    fe_.Focus(Control::InputPane);
    PumpMessages();
    ArmTimer(fe_, pollTimer);
}

void Client::ListUsers() {
    fe_.SetText(Control::InputPane, "/users");
    SendClick();
}

void Client::RecoverLastLine() {
    fe_.SetText(Control::InputPane, state.lastLine);
    PumpMessages();
}

void Client::ResendLastLine() {
    fe_.SetText(Control::InputPane, state.lastLine);
    PumpMessages();
    SendClick();
}

void Client::TogglePolling() {
    if (state.pollingSuspended == 0) {
        state.pollingSuspended = 1;
        fe_.SetText(Control::PollingButton, "Polling Suspended");
        fe_.SetText(Control::StatusBar, "Incoming Chat are Suspended");
    } else {
        state.pollingSuspended = 0;
        AppendChatLine(state.heldText);
        state.heldText.clear();
        fe_.SetText(Control::PollingButton, "Polling Active");
        fe_.SetText(Control::StatusBar, "Incoming Chat are Resumed");
    }
    PumpMessages();
}

}  // namespace quippet
