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
    state.lastSendResult = fe_.Send(state.socket, "<" + fe_.Text(Control::IdBox) + "> /users");
}

void Client::EnableConnectionSettings(bool enabled) {
    for (Control c : {Control::UpgradeButton, Control::PortBox, Control::IdBox, Control::IpBox,
                      Control::FqdnBox}) {
        fe_.Enable(c, enabled);
    }
}

void Client::PollIncoming() {
    StopTimer(fe_, pollTimer);
    if (state.socket <= 0) {
        ArmTimer(fe_, pollTimer);
        return;
    }

    if (ReadableTest(state.socket) != 0) {
        char buffer[kBlockSize];
        const int got = fe_.Receive(state.socket, buffer, kBlockSize);
        std::string block(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);

        RecordIncoming(block);

        const std::string stamp = IsSet(state.timeStamps) ? fe_.TimeText() + ": " : "";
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
            fe_.SetText(Control::UsersPane, "");
            fe_.SetFont(Control::UsersPane,
                        IsSet(state.usersAltFont) ? state.altFont : state.chatFont);
            const Colour background = fe_.Background(Control::ChatPane);
            fe_.SetBackground(Control::UsersPane, background);
            fe_.SetSelection(Control::UsersPane, 0, -1);
            fe_.SetSelectionColour(Control::UsersPane, state.textColour);
            const std::string users =
                block.size() > kUsersHeaderLength ? block.substr(kUsersHeaderLength) : "";
            fe_.ReplaceSelection(Control::UsersPane, users, true);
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
            fe_.SetSelection(Control::AwayHistoryText, 0, -1);
            fe_.SetSelectionColour(Control::AwayHistoryText, state.textColour);
            const long end = fe_.TextLength(Control::AwayHistoryText);
            fe_.SetSelection(Control::AwayHistoryText, end, end);
            fe_.ScrollCaret(Control::AwayHistoryText);
            fe_.ReplaceSelection(Control::AwayHistoryText, block + "\r\n", true);
            if (fe_.IsChecked(Control::AwayListCheck)) {
                fe_.Show(Control::AwayWindow, ShowMode::Normal);
            }
            fe_.SetText(Control::StatusBar, AwayStatusText(block));
            PumpMessages();
        }

        if (IsSet(state.popUp)) {
            PopUpMainWindow();
        }
        if (IsSet(state.sound)) {
            fe_.PlaySound("echo.wav");
        }
    }

    // A socket that is readable again is closed only when what waits is the
    // end of the connection (or an error): text that arrived since the
    // receive stays for the next run instead of ending the chat.
    if (ReadableTest(state.socket) > 0 && fe_.Peek(state.socket) <= 0) {
        StopTimer(fe_, pollTimer);
        // A connection dropped before the login must not reconnect by itself
        // when the logon watchdog fires later.
        StopTimer(fe_, logonTimer);
        fe_.SetText(Control::ConnectButton, "1. Connect");
        fe_.Close(state.socket);
        AppendChatLine("Server Disconnected!");
        StopTimer(fe_, keepAliveTimer);
        for (Control c : {Control::InputPane, Control::PollingButton, Control::SendButton,
                          Control::AwayFlashButton}) {
            fe_.Enable(c, false);
        }
        fe_.SetText(Control::UsersPane, "");
        PumpMessages();
        state.socket = 0;
    }

    EnableConnectionSettings(false);

    const std::string status = fe_.Text(Control::StatusBar);
    if (!Contains(status, ":")) {
        state.statusBase = status;
    }
    fe_.SetText(Control::StatusBar, fe_.TimeText() + "  |  " + state.statusBase);

    ArmTimer(fe_, pollTimer);
}

}  // namespace quippet
