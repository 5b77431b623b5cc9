// Login (the user's and the link's own after a drop), the keep-alive and the
// logon watchdog as the window shows them; the polling delay.
#include "window/client.h"

namespace quippet {

void Client::Login() {
    widgets_.Enable(Control::LoginButton, false);
    widgets_.SetText(Control::InputPane, "/LOGIN");
    EnableSendButton(true);
    widgets_.SetText(Control::UsersPane, "");
    SendClick();
    link_.LoginSent();
    SetChatControls(kLoggedInControls);
}

// The link logged in again by itself: what the user typed in InputPane, the
// last line and a send's hold are the user's and stay as they are.
void Client::OnLoggedInAgain() {
    widgets_.Enable(Control::LoginButton, false);
    widgets_.SetText(Control::UsersPane, "");
    SetChatControls(kLoggedInControls);
}

void Client::OnKeepAliveSent(bool sent) {
    if (!sent) {
        widgets_.SetText(Control::StatusBar, "Server not Connected");
    }
    FocusInputPaneIfFree();
}

// The watchdog's disconnect is the user's, then the user is told why.
void Client::OnLogonTimedOut() {
    ConnectOrDisconnect();
    shell_.ShowMessageBox(Control::MainWindow, "Auto Disconnected for\r\nfailure to LOGON",
                          "quippet", MessageBoxKind::Ok);
    widgets_.Enable(Control::ConnectButton, true);
}

void Client::StepPollDelay() {
    if (link_.IsPolling()) {
        AppendChatLine("Cannot change delay while Connected!");
        return;
    }
    state_.pollDelayMs += 50;
    link_.SetPollInterval(static_cast<unsigned>(state_.pollDelayMs));
    AppendChatLine("Delay =:" + std::to_string(state_.pollDelayMs));
    if (state_.pollDelayMs > 450) {
        state_.pollDelayMs = 50;
    }
}

}  // namespace quippet
