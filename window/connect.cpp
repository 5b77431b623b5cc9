// Opening and closing the connection to the chat server, as the window shows it.
#include "window/client.h"

namespace quippet {

void Client::ConnectOrDisconnect() {
    if (link_.State() == LinkState::Connecting) {
        return;
    }
    widgets_.Enable(Control::ConnectButton, false);
    if (link_.IsOpen()) {
        link_.Disconnect();
    } else {
        link_.Connect({widgets_.Text(Control::FqdnBox), widgets_.Text(Control::IpBox),
                       widgets_.Text(Control::PortBox)});
    }
}

void Client::OnAddressResolved(const std::string& address) {
    widgets_.SetText(Control::IpBox, address);
    AppendChatLine("");
}

void Client::OnAttempting(const std::string& address, const std::string& port) {
    AppendChatLine("Attempting to connect to " + address + "\r\non Port " + port);
}

void Client::OnConnectTry(int tryNumber) {
    AppendChatLine("Connect try # " + std::to_string(tryNumber));
}

void Client::OnConnected() {
    AppendChatLine("Connected!");
    widgets_.Enable(Control::LoginButton, true);
    widgets_.SetText(Control::ConnectButton, "Disconnect");
    widgets_.Enable(Control::ConnectButton, true);
}

void Client::OnClosed(LinkEnd end) {
    const EndView& view = ViewAfter(end);
    if (!view.connectCaption.empty()) {
        widgets_.SetText(Control::ConnectButton, view.connectCaption);
    }
    AppendChatLine(!view.chatLine.empty() ? std::string(view.chatLine)
                                          : "Connection to " + link_.Address() + "\r\non Port " +
                                                link_.Port() + " Failed!");
    EnableConnectionSettings(true);
    SetChatControls(view.controls);
    if (view.emptiesUsersPane) {
        widgets_.SetText(Control::UsersPane, "");
    }
    if (view.enablesConnectButton) {
        widgets_.Enable(Control::ConnectButton, true);
    }
    if (view.disablesLoginButton) {
        widgets_.Enable(Control::LoginButton, false);
    }
}

}  // namespace quippet
