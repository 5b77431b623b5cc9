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
    if (!widgets_.IsEnabled(Control::SendButton)) {
        return;
    }
    widgets_.Enable(Control::SendButton, false);
    PumpMessages();
    SendInputLine();
    scheduler_.Wait(500);
    widgets_.SetText(Control::SendButton, "Send");
    widgets_.Enable(Control::SendButton, true);
    PumpMessages();
}

void Client::SendInputLine() {
    std::string text = widgets_.Text(Control::InputPane);
    if (text.empty()) {
        widgets_.SetText(Control::SendButton, "??");
        return;
    }
    if (text.find("/away") != std::string::npos) {
        ClearAwayHistory();
    }
    scheduler_.Wait(200);
    text = RemoveTripleLineBreaks(text);
    widgets_.SetText(Control::InputPane, text);
    state.lastLine = text;
    PumpMessages();

    // A socket that is not ready for writing sends nothing: the line is
    // reported as not sent rather than judged by the previous send's result.
    if (!link_.SendChatLine(widgets_.Text(Control::IdBox), text)) {
        AppendChatLine("Server not Connected");
    }

    widgets_.SetText(Control::InputPane, "");
    widgets_.ColourAll(Control::InputPane, state.textColour);
    widgets_.ClearUndo(Control::InputPane);
    widgets_.Focus(Control::InputPane);
    PumpMessages();
}

void Client::ListUsers() {
    widgets_.SetText(Control::InputPane, "/users");
    SendClick();
}

void Client::RecoverLastLine() {
    widgets_.SetText(Control::InputPane, state.lastLine);
    PumpMessages();
}

void Client::ResendLastLine() {
    widgets_.SetText(Control::InputPane, state.lastLine);
    PumpMessages();
    SendClick();
}

void Client::TogglePolling() {
    if (!state.pollingSuspended.IsOn()) {
        state.pollingSuspended = 1;
        widgets_.SetText(Control::PollingButton, "Polling Suspended");
        widgets_.SetText(Control::StatusBar, "Incoming Chat are Suspended");
    } else {
        state.pollingSuspended = 0;
        AppendChatLine(state.heldText);
        state.heldText.clear();
        widgets_.SetText(Control::PollingButton, "Polling Active");
        widgets_.SetText(Control::StatusBar, "Incoming Chat are Resumed");
    }
    PumpMessages();
}

}  // namespace quippet
