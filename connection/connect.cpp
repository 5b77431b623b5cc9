// Opening and closing the connection to the chat server.
#include <cmath>
#include <cstdlib>

#include "window/client.h"

namespace quippet {

namespace {

// The numeric value of a port text, to the nearest integer (halves to even);
// a text without digits gives 0.
std::uint16_t PortNumber(const std::string& text) {
    // Parsing stops at the first character that can't belong to a number, so "6667 x" gives 6667.
    const double value = std::strtod(text.c_str(), nullptr);
    const double rounded = std::nearbyint(value);
    // The range is tested before the cast, so "70000" gives 0 instead of wrapping round to 4464.
    return rounded < 0 || rounded > 65535 ? 0 : static_cast<std::uint16_t>(rounded);
}

}  // namespace

// Leaves its result in IpBox, where ConnectOrDisconnect then reads the address; with an empty
// FqdnBox the typed address stands.
void Client::ResolveFqdn() {
    const std::string name = fe_.Text(Control::FqdnBox);
    if (name.empty()) {
        return;
    }
    fe_.SetText(Control::IpBox, fe_.ResolveIPv4(TrimBlanks(name)));
    AppendChatLine("");
}

// The button's caption decides the direction: "Disconnect", set once a connection succeeds, closes
// the link, and any other text starts an attempt.
void Client::ConnectOrDisconnect() {
    // Disabled first, because a click handled by PumpMessages further down could otherwise start
    // this method again while it runs; both branches enable it at their end.
    fe_.Enable(Control::ConnectButton, false);
    if (fe_.Text(Control::ConnectButton) == "Disconnect") {
        fe_.SetText(Control::ConnectButton, "1. Connect");
        fe_.Close(state.socket);
        // 0 stands for no socket: PollIncoming receives nothing while the handle is 0 or less.
        state.socket = 0;
        StopTimer(fe_, pollTimer);
        fe_.Wait(200);
        AppendChatLine("Disconnected from Server");
        StopTimer(fe_, keepAliveTimer);
        fe_.Wait(200);
        StopTimer(fe_, logonTimer);
        fe_.Wait(200);
        EnableConnectionSettings(true);
        for (Control c : {Control::InputPane, Control::AwaySendButton, Control::PollingButton,
                          Control::SendButton, Control::AwayFlashButton}) {
            fe_.Enable(c, false);
        }
        fe_.SetText(Control::UsersPane, "");
        fe_.Enable(Control::ConnectButton, true);
        PumpMessages();
        fe_.Enable(Control::LoginButton, false);
        return;
    }

    // Must come before IpBox is read, since it may replace the address there.
    ResolveFqdn();
    PumpMessages();
    state.serverPort = TrimBlanks(fe_.Text(Control::PortBox));
    state.serverAddress = TrimBlanks(fe_.Text(Control::IpBox));
    AppendChatLine("Attempting to connect to " + state.serverAddress + "\r\non Port " +
                   state.serverPort);

    state.socket = fe_.OpenStreamSocket();
    // Non-blocking mode lets Connect return before the connection is made; the loop below finds
    // out whether it was.
    if (state.socket > 0) {
        fe_.SetNonBlocking(state.socket);
    }
    const auto address = fe_.InetAddr(state.serverAddress);
    // Without a parsed address or a socket, Connect is skipped; the tries below still run, and the
    // first one overwrites this -1.
    state.lastSendResult = address && state.socket > 0
                               ? fe_.Connect(state.socket, *address, PortNumber(state.serverPort))
                               : -1;
    fe_.Wait(1000);

    // The count rises before it is tested, so a failing attempt makes five tries: after the fifth,
    // 5 <= 4 ends the loop. A result of -1 is tried again just like 0.
    do {
        ++state.connectTries;
        AppendChatLine("Connect try # " + std::to_string(state.connectTries));
        PumpMessages();
        state.lastSendResult = WritableTest(state.socket, 0);
        fe_.Wait(1000);
        PumpMessages();
    } while (state.connectTries <= 4 && state.lastSendResult != 1);

    if (state.lastSendResult > 0) {
        AppendChatLine("Connected!");
        // The logon watchdog runs from here until Login stops it; if it fires first, LogonTimeout
        // disconnects.
        ArmTimer(fe_, logonTimer);
        fe_.Enable(Control::LoginButton, true);
        fe_.SetText(Control::ConnectButton, "Disconnect");
        PumpMessages();
        // Reset on success and on failure alike, so the next attempt counts from 1 again.
        state.connectTries = 0;
        ArmTimer(fe_, pollTimer);
    } else {
        AppendChatLine("Connection to " + state.serverAddress + "\r\non Port " + state.serverPort +
                       " Failed!");
        PumpMessages();
        state.connectTries = 0;
        StopTimer(fe_, pollTimer);
        fe_.Wait(200);
        StopTimer(fe_, keepAliveTimer);
        fe_.Wait(200);
        StopTimer(fe_, logonTimer);
        fe_.Wait(200);
        for (Control c : {Control::InputPane, Control::AwaySendButton, Control::PollingButton,
                          Control::AwayFlashButton, Control::SendButton}) {
            fe_.Enable(c, false);
        }
        // The handle is not positive when no socket could be opened, and then there is nothing to
        // close.
        if (state.socket > 0) {
            fe_.Shutdown(state.socket);
            fe_.Close(state.socket);
        }
        state.socket = 0;
    }
    fe_.Enable(Control::ConnectButton, true);
    PumpMessages();
}

}  // namespace quippet
