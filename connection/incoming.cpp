// Polling the connection and reacting to the server's fixed phrases.
#include "window/client.h"

namespace quippet {

namespace {

// One receive reads at most this much: the server never sends a longer text.
constexpr int kBlockSize = 8182;
// The "Users on Server" header the users list starts with.
constexpr std::size_t kUsersHeaderLength = 19;
constexpr std::string_view kFlashHeader = "\r\nFlash Msgs:\r\n";

bool Contains(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != std::string_view::npos;
}

std::size_t Occurrences(std::string_view text, std::string_view phrase) {
    std::size_t count = 0;
    for (auto at = text.find(phrase); at != std::string_view::npos;
         at = text.find(phrase, at + phrase.size())) {
        ++count;
    }
    return count;
}

std::string RemoveAll(std::string text, std::string_view phrase) {
    for (auto at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at)) {
        text.erase(at, phrase.size());
    }
    return text;
}

// What StatusBar shows of an away entry: from the second character after
// its first "]" up to and including ">>" and one more character.
std::string AwayStatusText(const std::string& block) {
    const auto bracket = block.find(']');
    std::string status =
        block.substr(std::min(block.size(), bracket == std::string::npos ? 1 : bracket + 2));
    const auto close = status.find(">>");
    return status.substr(0, close == std::string::npos ? 2 : close + 3);
}

}  // namespace

void Client::SendUserListRequest() {
    state.lastSendResult =
        sockets_.Send(state.socket, "<" + widgets_.Text(Control::IdBox) + "> /users");
}

void Client::EnableConnectionSettings(bool enabled) {
    for (Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox, Control::IpBox,
                      Control::FqdnBox}) {
        widgets_.Enable(c, enabled);
    }
}

void Client::PollIncoming() {
    StopTimer(scheduler_, pollTimer);
    if (state.socket <= 0) {
        ArmTimer(scheduler_, pollTimer);
        return;
    }

    if (ReadableTest(state.socket) != 0) {
        char buffer[kBlockSize];
        const int got = sockets_.Receive(state.socket, buffer, kBlockSize);
        std::string block(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);

        RecordIncoming(block);

        const std::string stamp = IsSet(state.timeStamps) ? scheduler_.TimeText() + ": " : "";
        if (IsSet(state.pollingSuspended)) {
            state.heldText += stamp + block + "\r\n";
        } else {
            AppendChatLine(stamp + block);
        }

        if (Contains(block, "> just Logged In!")) {
            SendUserListRequest();
        }
        if (Contains(block, "] Left the Server!")) {
            SendUserListRequest();
        }
        if (Contains(TrimBlanks(block), "Users on Server")) {
            widgets_.SetText(Control::UsersPane, "");
            widgets_.SetFont(Control::UsersPane,
                             IsSet(state.usersAltFont) ? state.altFont : state.chatFont);
            const Colour background = widgets_.Background(Control::ChatPane);
            widgets_.SetBackground(Control::UsersPane, background);
            widgets_.ColourAll(Control::UsersPane, state.textColour);
            const std::string users =
                block.size() > kUsersHeaderLength ? block.substr(kUsersHeaderLength) : "";
            widgets_.InsertAtSelection(Control::UsersPane, users);
        }

        bool awayTest = !(Contains(block, "Start of History Buffer") &&
                          Contains(block, "End of History Buffer"));
        if (awayTest) {
            if (Contains(block, "Flash Msgs:")) {
                block = RemoveAll(block, kFlashHeader);
                PumpMessages();
            } else if (Occurrences(block, "> <<") > 1) {
                awayTest = false;
            }
        }
        if (awayTest && Contains(block, "> <<") && Contains(block, ">>")) {
            widgets_.ColourAll(Control::AwayHistoryText, state.textColour);
            widgets_.AppendText(Control::AwayHistoryText, block + "\r\n");
            if (widgets_.IsChecked(Control::AwayListCheck)) {
                widgets_.Show(Control::AwayWindow, ShowMode::Normal);
            }
            widgets_.SetText(Control::StatusBar, AwayStatusText(block));
            PumpMessages();
        }

        if (IsSet(state.popUp)) {
            PopUpMainWindow();
        }
        if (IsSet(state.sound)) {
            shell_.PlayWave("echo.wav");
        }
    }

    // A socket that is readable again is closed only when what waits is the
    // end of the connection (or an error): text that arrived since the
    // receive stays for the next run instead of ending the chat.
    if (ReadableTest(state.socket) > 0 && sockets_.Peek(state.socket) <= 0) {
        StopTimer(scheduler_, pollTimer);
        // A connection dropped before the login must not reconnect by itself
        // when the logon watchdog fires later.
        StopTimer(scheduler_, logonTimer);
        widgets_.SetText(Control::ConnectButton, "1. Connect");
        sockets_.Close(state.socket);
        AppendChatLine("Server Disconnected!");
        StopTimer(scheduler_, keepAliveTimer);
        for (Control c : {Control::InputPane, Control::PollingButton, Control::SendButton,
                          Control::AwayFlashButton}) {
            widgets_.Enable(c, false);
        }
        widgets_.SetText(Control::UsersPane, "");
        PumpMessages();
        state.socket = 0;
    }

    EnableConnectionSettings(false);

    const std::string status = widgets_.Text(Control::StatusBar);
    if (!Contains(status, ":")) {
        state.statusBase = status;
    }
    widgets_.SetText(Control::StatusBar, scheduler_.TimeText() + "  |  " + state.statusBase);

    ArmTimer(scheduler_, pollTimer);
}

}  // namespace quippet
