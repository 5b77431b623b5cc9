// Polling the connection and reacting to the server's fixed phrases.
#include "connection/block_meaning.h"
#include "protocol/lines.h"
#include "protocol/wire.h"
#include "window/client.h"

namespace quippet {

namespace {

bool Contains(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
}

// The poll keeps controls in a state they mostly have already: a control is
// written only when its state changes, as each write costs a window call.
void SetEnabled(Widgets& widgets, Control c, bool enabled) {
    if (widgets.IsEnabled(c) != enabled) {
        widgets.Enable(c, enabled);
    }
}

}  // namespace

void Client::SendUserListRequest() {
    state.lastSendResult = sockets_.Send(
        state.socket, protocol::ChatLineText(widgets_.Text(Control::IdBox), "/users"));
}

void Client::SetChatControls(LinkChange change) {
    const auto& row = ChatControlsAfter(change);
    for (std::size_t i = 0; i < kChatControls.size(); ++i) {
        if (row[i] != Enabling::Keep) {
            SetEnabled(widgets_, kChatControls[i], row[i] == Enabling::On);
        }
    }
}

void Client::EnableConnectionSettings(bool enabled) {
    for (Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox, Control::IpBox,
                      Control::FqdnBox}) {
        SetEnabled(widgets_, c, enabled);
    }
}

void Client::PollIncoming() {
    StopTimer(scheduler_, pollTimer);
    if (state.socket <= 0) {
        ArmTimer(scheduler_, pollTimer);
        return;
    }

    const bool waiting = ReadableTest(state.socket) != 0;
    if (waiting) {
        // One receive reads at most this much: the server never sends more.
        char buffer[protocol::kMaxTextBytes];
        const int got = sockets_.Receive(state.socket, buffer, sizeof buffer);
        const std::string block(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);

        RecordIncoming(block);

        const std::string stamp = state.timeStamps.IsSet() ? scheduler_.TimeText() + ": " : "";
        if (state.pollingSuspended.IsSet()) {
            state.heldText += stamp + block + "\r\n";
            KeepNewestLines(state.heldText, options.chatPaneLimit);
        } else {
            AppendChatLine(stamp + block);
        }

        const BlockMeaning meaning = MeaningOf(block);
        for (int i = 0; i < meaning.userListRequests; ++i) {
            SendUserListRequest();
        }
        if (meaning.usersText) {
            widgets_.SetText(Control::UsersPane, "");
            widgets_.SetFont(Control::UsersPane,
                             state.usersAltFont.IsSet() ? state.altFont : state.chatFont);
            const Colour background = widgets_.Background(Control::ChatPane);
            widgets_.SetBackground(Control::UsersPane, background);
            widgets_.ColourAll(Control::UsersPane, state.textColour);
            widgets_.InsertAtSelection(Control::UsersPane, *meaning.usersText);
        }
        if (meaning.flashMessages) {
            PumpMessages();
        }
        if (meaning.away) {
            widgets_.ColourAll(Control::AwayHistoryText, state.textColour);
            widgets_.AppendText(Control::AwayHistoryText, meaning.away->text + "\r\n");
            widgets_.DropOldestLines(Control::AwayHistoryText, options.chatPaneLimit);
            if (widgets_.IsChecked(Control::AwayListCheck)) {
                widgets_.Show(Control::AwayWindow, ShowMode::Normal);
            }
            widgets_.SetText(Control::StatusBar, meaning.away->status);
            PumpMessages();
        }

        if (state.popUp.IsSet()) {
            PopUpMainWindow();
        }
        if (state.sound.IsSet()) {
            shell_.PlayWave("echo.wav");
        }
    }

    // A socket that is readable again is closed only when what waits is the
    // end of the connection (or an error): text that arrived since the
    // receive stays for the next run instead of ending the chat. When nothing
    // waited, an idle run tests the socket once: an end arriving since is
    // the next run's to find.
    if (waiting && ReadableTest(state.socket) > 0 && sockets_.Peek(state.socket) <= 0) {
        StopTimer(scheduler_, pollTimer);
        // A connection dropped before the login must not reconnect by itself
        // when the logon watchdog fires later.
        StopTimer(scheduler_, logonTimer);
        widgets_.SetText(Control::ConnectButton, "1. Connect");
        sockets_.Close(state.socket);
        AppendChatLine("Server Disconnected!");
        StopTimer(scheduler_, keepAliveTimer);
        SetChatControls(LinkChange::Dropped);
        widgets_.SetText(Control::UsersPane, "");
        PumpMessages();
        state.socket = 0;
        // As after a user disconnect, the user may now change the server or
        // upgrade.
        EnableConnectionSettings(true);
    }

    if (state.socket > 0) {
        EnableConnectionSettings(false);
    }

    // A time format without a colon must not make the clock its own base,
    // which would grow it by one clock text per poll.
    const std::string status = widgets_.Text(Control::StatusBar);
    if (!Contains(status, ":") && status != state.statusClock) {
        state.statusBase = status;
    }
    state.statusClock = scheduler_.TimeText() + "  |  " + state.statusBase;
    // The clock changes once a second and the poll runs more often: a text
    // that is already shown is not written (and so not repainted) again.
    if (state.statusClock != status) {
        widgets_.SetText(Control::StatusBar, state.statusClock);
    }

    ArmTimer(scheduler_, pollTimer);
}

}  // namespace quippet
