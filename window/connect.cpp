// Opening and closing the connection to the chat server, and connecting again
// after a drop, as the window shows it.
#include <array>

#include "window/client.h"

namespace quippet {

namespace {

// What the window shows when a reconnect ends without a login: a line in
// ChatPane (none when empty) and StatusBar's text. In ReconnectStop's order.
struct StopView {
    std::string_view chatLine;
    std::string_view status;
};
constexpr std::array<StopView, 3> kStopViews{{
    /* UserAction */ {"", ""},
    /* SettingsChanged */ {"", "Reconnecting stopped, the connection settings were changed"},
    /* Refused */
    {"Reconnecting stopped: the server refused the login 3 times", "Reconnecting stopped"},
}};

}  // namespace

void Client::ConnectOrDisconnect() {
    if (link_.State() == LinkState::Connecting) {
        return;
    }
    widgets_.Enable(Control::ConnectButton, false);
    if (link_.IsOpen()) {
        link_.Disconnect();
    } else {
        link_.Connect(SettingsNow().server);
    }
}

ConnectionSettings Client::SettingsNow() {
    return {{widgets_.Text(Control::FqdnBox), widgets_.Text(Control::IpBox),
             widgets_.Text(Control::PortBox)},
            widgets_.Text(Control::IdBox)};
}

// A reconnect's first try shows its steps in ChatPane as the user's attempt
// does; the later ones show only in StatusBar, so that an outage of hours
// leaves the conversation in the pane.
bool Client::AttemptIsQuiet() const { return link_.ReconnectTry() > 1; }

void Client::AppendAttemptLine(std::string_view line) {
    if (!AttemptIsQuiet()) {
        AppendChatLine(line);
    }
}

void Client::OnAddressResolved(const std::string& address) {
    widgets_.SetText(Control::IpBox, address);
    AppendAttemptLine("");
}

void Client::OnAttempting(const std::string& address, const std::string& port) {
    if (link_.ReconnectTry() > 0) {
        widgets_.Enable(Control::ConnectButton, false);
        widgets_.SetText(Control::StatusBar,
                         "Reconnecting, try " + std::to_string(link_.ReconnectTry()));
    }
    AppendAttemptLine("Attempting to connect to " + address + "\r\non Port " + port);
}

void Client::OnConnectTry(int tryNumber) {
    AppendAttemptLine("Connect try # " + std::to_string(tryNumber));
}

void Client::OnConnected() {
    if (link_.ReconnectTry() > 0) {
        widgets_.SetText(Control::StatusBar, "Connected!");
    }
    AppendAttemptLine("Connected!");
    EnableConnectionSettings(false);
    ArmTimer(scheduler_, clock_);
    widgets_.Enable(Control::LoginButton, true);
    widgets_.SetText(Control::ConnectButton, "Disconnect");
    widgets_.Enable(Control::ConnectButton, true);
}

void Client::OnClosed(LinkEnd end) {
    const EndView& view = ViewAfter(end);
    if (!view.connectCaption.empty()) {
        widgets_.SetText(Control::ConnectButton, view.connectCaption);
    }
    AppendAttemptLine(!view.chatLine.empty() ? std::string(view.chatLine)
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
    StopTimer(scheduler_, clock_);
}

void Client::OnReconnectWaiting(const ReconnectWait& wait) {
    const unsigned seconds = (wait.delayMs + 500) / 1000;
    widgets_.SetText(Control::StatusBar, "Reconnecting in " + std::to_string(seconds) + " s, try " +
                                             std::to_string(wait.tryNumber));
}

void Client::OnReconnectStopped(ReconnectStop why) {
    const StopView& view = kStopViews[static_cast<int>(why)];
    if (!view.chatLine.empty()) {
        AppendChatLine(view.chatLine);
    }
    widgets_.SetText(Control::StatusBar, view.status);
}

}  // namespace quippet
