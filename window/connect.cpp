// Opening and closing the connection to the chat server, and connecting again
// after a drop, as the window shows it; the question whether to trust a TLS
// server's key.
#include "window/client.h"

namespace quippet {

namespace {

// The boxes that hold the connection settings, and which setting each holds.
struct ConnectionBox {
    Control box;
    ConnectionField field;
};
constexpr std::array<ConnectionBox, 4> kConnectionBoxes{{
    {Control::IpBox, ConnectionField::Address},
    {Control::PortBox, ConnectionField::Port},
    {Control::IdBox, ConnectionField::Id},
    {Control::FqdnBox, ConnectionField::HostName},
}};

}  // namespace

void Client::ConnectOrDisconnect() {
    if (session_.State() == LinkState::Connecting) {
        return;
    }
    controls_.Enable(Control::ConnectButton, false);
    session_.ConnectOrDisconnect();
}

// Every change of a box, the user's or the program's, reaches the session.
void Client::OnTextChanged(Control c, const std::string& text) {
    for (const ConnectionBox& entry : kConnectionBoxes) {
        if (entry.box == c) {
            session_.Change(entry.field, text);
        }
    }
}

void Client::SetConnectionBox(Control box, std::string_view text) {
    controls_.SetText(box, text);
    OnTextChanged(box, std::string(text));
}

void Client::OnAddressResolved(const std::string& address) {
    controls_.SetText(Control::IpBox, address);
}

void Client::OnConnectStep(const ConnectStep& step) {
    if (step.kind == ConnectStepKind::Attempting && step.reconnectTry > 0) {
        controls_.Enable(Control::ConnectButton, false);
    }
    if (!step.quiet) {
        AppendChatLine(step.line);
    }
    if (step.kind == ConnectStepKind::Connected) {
        // A new connection has the chat controls of one before its login.
        SetChatControls(kLoggedOutControls);
        EnableConnectionSettings(false);
        ArmTimer(scheduler_, clock_);
        controls_.Enable(Control::LoginButton, true);
        controls_.SetText(Control::ConnectButton, "Disconnect");
        controls_.Enable(Control::ConnectButton, true);
    }
}

void Client::OnLinkEnded(const LinkEnding& ending) {
    const EndView& view = ViewAfter(ending.end);
    if (!view.connectCaption.empty()) {
        controls_.SetText(Control::ConnectButton, view.connectCaption);
    }
    if (!ending.quiet) {
        AppendChatLine(ending.line);
    }
    EnableConnectionSettings(true);
    SetChatControls(view.controls);
    if (view.emptiesUsersPane) {
        EmptyUsersPane();
    }
    if (view.enablesConnectButton) {
        controls_.Enable(Control::ConnectButton, true);
    }
    if (view.disablesLoginButton) {
        controls_.Enable(Control::LoginButton, false);
    }
    StopTimer(scheduler_, clock_);
}

void Client::OnNotice(const std::string& line) { AppendChatLine(line); }

void Client::OnStatus(const std::string& text) { controls_.SetText(Control::StatusBar, text); }

bool Client::AskToTrust(const std::string& question) {
    return dialogs_.ShowMessageBox(Control::MainWindow, question, "quippet",
                                   MessageBoxKind::YesNo) == MessageBoxAnswer::Yes;
}

}  // namespace quippet
