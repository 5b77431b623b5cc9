// Opening and closing the connection to the chat server.
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "window/client.h"

namespace quippet {

namespace {

// How often a pending name look-up is checked for its answer.
constexpr unsigned kLookUpCheckMs = 10;

// The numeric value of a port text, to the nearest integer (halves to even);
// a text without digits gives 0.
std::uint16_t PortNumber(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    const double rounded = std::nearbyint(value);
    return rounded < 0 || rounded > 65535 ? 0 : static_cast<std::uint16_t>(rounded);
}

}  // namespace

void Client::ResolveFqdn() {
    const std::string name = widgets_.Text(Control::FqdnBox);
    if (name.empty()) {
        return;
    }
    // A name server may take seconds: the window keeps answering, and the
    // attempt goes on only with the answer.
    std::future<std::string> address = sockets_.ResolveIPv4Elsewhere(TrimBlanks(name));
    while (address.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        PumpMessages();
        scheduler_.Wait(kLookUpCheckMs);
    }
    widgets_.SetText(Control::IpBox, address.get());
    AppendChatLine("");
}

void Client::ConnectOrDisconnect() {
    widgets_.Enable(Control::ConnectButton, false);
    if (widgets_.Text(Control::ConnectButton) == "Disconnect") {
        widgets_.SetText(Control::ConnectButton, "1. Connect");
        sockets_.Close(state.socket);
        state.socket = 0;
        StopTimer(scheduler_, pollTimer);
        scheduler_.Wait(200);
        AppendChatLine("Disconnected from Server");
        StopTimer(scheduler_, keepAliveTimer);
        scheduler_.Wait(200);
        StopTimer(scheduler_, logonTimer);
        scheduler_.Wait(200);
        EnableConnectionSettings(true);
        SetChatControls(LinkChange::Disconnected);
        widgets_.SetText(Control::UsersPane, "");
        widgets_.Enable(Control::ConnectButton, true);
        PumpMessages();
        widgets_.Enable(Control::LoginButton, false);
        return;
    }

    ResolveFqdn();
    PumpMessages();
    state.serverPort = TrimBlanks(widgets_.Text(Control::PortBox));
    state.serverAddress = TrimBlanks(widgets_.Text(Control::IpBox));
    AppendChatLine("Attempting to connect to " + state.serverAddress + "\r\non Port " +
                   state.serverPort);

    state.socket = sockets_.OpenStreamSocket();
    if (state.socket > 0) {
        sockets_.SetNonBlocking(state.socket);
    }
    const auto address = sockets_.InetAddr(state.serverAddress);
    state.lastSendResult =
        address && state.socket > 0
            ? sockets_.Connect(state.socket, *address, PortNumber(state.serverPort))
            : -1;
    scheduler_.Wait(1000);

    do {
        ++state.connectTries;
        AppendChatLine("Connect try # " + std::to_string(state.connectTries));
        PumpMessages();
        state.lastSendResult = WritableTest(state.socket, 0);
        scheduler_.Wait(1000);
        PumpMessages();
    } while (state.connectTries <= 4 && state.lastSendResult != 1);

    if (state.lastSendResult > 0) {
        AppendChatLine("Connected!");
        ArmTimer(scheduler_, logonTimer);
        widgets_.Enable(Control::LoginButton, true);
        widgets_.SetText(Control::ConnectButton, "Disconnect");
        PumpMessages();
        state.connectTries = 0;
        ArmTimer(scheduler_, pollTimer);
    } else {
        AppendChatLine("Connection to " + state.serverAddress + "\r\non Port " + state.serverPort +
                       " Failed!");
        PumpMessages();
        state.connectTries = 0;
        StopTimer(scheduler_, pollTimer);
        scheduler_.Wait(200);
        StopTimer(scheduler_, keepAliveTimer);
        scheduler_.Wait(200);
        StopTimer(scheduler_, logonTimer);
        scheduler_.Wait(200);
        SetChatControls(LinkChange::Failed);
        if (state.socket > 0) {
            sockets_.Shutdown(state.socket);
            sockets_.Close(state.socket);
        }
        state.socket = 0;
        // A poll during the attempt disabled them while the socket was open.
        EnableConnectionSettings(true);
    }
    widgets_.Enable(Control::ConnectButton, true);
    PumpMessages();
}

}  // namespace quippet
