// Login (the user's and the link's own after a drop), the keep-alive and the
// logon watchdog as the window shows them; the polling delay.
#include "text/send_rule.h"
#include "window/client.h"

namespace quippet {

// The login goes out as a line the user sent: what was typed in InputPane
// gives way to it, Ctrl+U brings it back, and SendButton is held after it.
// Only a login that went out opens the chat: one tried after a drop enables
// nothing, so nothing typed can reach the next connection before its login.
// An ID the code page cannot carry is refused before anything changes.
void Client::Login() {
    const LoginTry tried = session_.LogIn();
    if (tried == LoginTry::IdOutsideCodePage) {
        AppendChatLine(kIdOutsideCodePage);
        return;
    }
    controls_.Enable(Control::LoginButton, false);
    EmptyUsersPane();
    state_.lastLine = "/LOGIN";
    HoldSendButton();
    const bool sent = tried == LoginTry::Sent;
    AfterSend(sent);
    if (sent) {
        SetChatControls(kLoggedInControls);
    }
}

// The link logged in again by itself: what the user typed in InputPane, the
// last line and a send's hold are the user's and stay as they are.
void Client::OnLoggedInAgain() {
    controls_.Enable(Control::LoginButton, false);
    EmptyUsersPane();
    SetChatControls(kLoggedInControls);
}

void Client::OnKeepAliveSent(bool sent) {
    if (!sent) {
        controls_.SetText(Control::StatusBar, "Server not Connected");
    }
    FocusInputPaneIfFree();
}

// The session has disconnected as the user would; the user is told why.
void Client::OnLogonTimedOut() {
    dialogs_.ShowMessageBox(Control::MainWindow, "Auto Disconnected for\r\nfailure to LOGON",
                            "quippet", MessageBoxKind::Ok);
    controls_.Enable(Control::ConnectButton, true);
}

void Client::StepPollDelay() {
    const std::optional<int> delay = session_.StepPollDelay();
    AppendChatLine(delay ? "Delay =:" + std::to_string(*delay)
                         : "Cannot change delay while Connected!");
}

}  // namespace quippet
