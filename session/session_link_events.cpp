// What the session makes of each report of its link: the lines and texts of
// a connect attempt, its end and the reconnect, the blocks that arrived, the
// user-list requests they ask for, and the logon watchdog's disconnect.
#include <array>
#include <optional>
#include <string>

#include "records/record_files.h"
#include "session/chat_session.h"

namespace quippet {

namespace {

// What a reconnect that ends without a login shows: a line in ChatPane (none
// when empty) and StatusBar's text. In ReconnectStop's order.
struct StopText {
    std::string_view chatLine;
    std::string_view status;
};
constexpr std::array<StopText, 5> kStopTexts{{
    /* UserAction */ {"", ""},
    /* SettingsChanged */ {"", "Reconnecting stopped, the connection settings were changed"},
    /* Refused */
    {"Reconnecting stopped: the server refused the login 3 times", "Reconnecting stopped"},
    /* ShortLinks */
    {"Reconnecting stopped: the server closed the connection right after the login 3 times",
     "Reconnecting stopped"},
    /* KeyRefused */ {"", "Reconnecting stopped, the server's key was not accepted"},
}};

// ChatPane's line for each end but the failed attempt's, which names the
// server. In LinkEnd's order.
constexpr std::array<std::string_view, 3> kEndLines{"Disconnected from Server", "",
                                                    "Server Disconnected!"};

// Why a TLS attempt failed before its key was shown, in TransportFailure's
// order; empty for the others (a refused key has told its own lines).
constexpr std::array<std::string_view, 4> kTlsFailures{"", "the TLS handshake failed",
                                                       "no TLS handshake within 10 s", ""};

// The failed attempt's line, behind what became of its TLS handshake.
std::string FailedAttemptLine(const std::string& address, const std::string& port,
                              std::optional<TransportFailure> failure) {
    std::string line = "Connection to " + address + "\r\non Port " + port + " Failed!";
    const std::string_view tls = failure ? kTlsFailures[static_cast<int>(*failure)] : "";
    if (!tls.empty()) {
        line = "No TLS connection to " + address + " on Port " + port + ": " + std::string(tls) +
               " - is that the server's TLS port?\r\n" + line;
    }
    return line;
}

}  // namespace

void ChatSession::Step(ConnectStepKind kind, std::string line) {
    events_.OnConnectStep({kind, std::move(line), AttemptIsQuiet(), link_.ReconnectTry()});
}

void ChatSession::OnAddressResolved(const std::string& address) {
    settings_.server.address = address;
    events_.OnAddressResolved(address);
    Step(ConnectStepKind::Resolved, "");
}

void ChatSession::OnAttempting(const std::string& address, const std::string& port) {
    acceptedKey_.reset();
    received_.emplace(codePage_);
    // Until a login, the user-list requests go under the ID the settings hold.
    idBytes_ = SettingsNow().id;
    if (link_.ReconnectTry() > 0) {
        events_.OnStatus("Reconnecting, try " + std::to_string(link_.ReconnectTry()));
    }
    Step(ConnectStepKind::Attempting,
         "Attempting to connect to " + address + "\r\non Port " + port);
}

void ChatSession::OnConnectTry(int tryNumber) {
    Step(ConnectStepKind::Try, "Connect try # " + std::to_string(tryNumber));
}

void ChatSession::OnConnected() {
    if (link_.ReconnectTry() > 0) {
        events_.OnStatus("Connected!");
    }
    Step(ConnectStepKind::Connected, "Connected!");
    if (acceptedKey_ && !AttemptIsQuiet()) {
        events_.OnNotice("Encrypted (" + acceptedKey_->protocol + "), server key " +
                         acceptedKey_->pin);
    }
}

void ChatSession::OnClosed(LinkEnd end) {
    // The start of a character the link ended in is shown on its own.
    if (std::string rest = received_ ? received_->AtLinkEnd() : ""; !rest.empty()) {
        events_.OnBlockArrived({std::move(rest), {}, {}, std::nullopt, std::nullopt});
    }
    const std::string_view line = kEndLines[static_cast<int>(end)];
    events_.OnLinkEnded({end,
                         !line.empty()
                             ? std::string(line)
                             : FailedAttemptLine(link_.Address(), link_.Port(), link_.Failure()),
                         AttemptIsQuiet()});
}

void ChatSession::OnBlockReceived(const std::string& block, const BlockMeaning& meaning) {
    Record(block);
    // What a quiet try of a reconnect reads before its login is announced
    // (a refusal, a notice) is only recorded.
    if (AttemptIsQuiet()) {
        return;
    }
    // The phrases and the log took the bytes as they came; what is shown is
    // decoded, line by line.
    std::string shown = received_->Shown(block);
    const bool chat = !meaning.usersText;
    std::vector<Mention> mentions = chat ? MentionsIn(shown, settings_.id) : std::vector<Mention>{};
    std::vector<Mention> ownLines = chat ? OwnLinesIn(shown, settings_.id) : std::vector<Mention>{};
    std::optional<std::string> users;
    if (meaning.usersText) {
        users = ShownBlock(codePage_, *meaning.usersText);
    }
    std::optional<AwayEntry> away;
    if (meaning.away) {
        away = AwayEntry{ShownBlock(codePage_, meaning.away->text),
                         ShownBlock(codePage_, meaning.away->status)};
    }
    events_.OnBlockArrived({std::move(shown), std::move(mentions), std::move(ownLines),
                            std::move(users), std::move(away)});
    for (int i = 0; i < meaning.userListRequests; ++i) {
        link_.RequestUserList(idBytes_);
    }
}

void ChatSession::Record(std::string_view block) {
    if (!recording_) {
        return;
    }
    const std::string record = LogRecord(sendRule_.Bytes(scheduler_.DateText()),
                                         sendRule_.Bytes(scheduler_.TimeText()), block);
    // AppendFile writes all of it or nothing; a record that cannot be
    // written is dropped and the chat goes on, and the user is told once
    // (no colon: the status clock keeps the text as its base).
    const bool written = files_.AppendFile(logPath_, record);
    if (!written && !recordFailureShown_) {
        events_.OnStatus("QUIPPETLOG.TXT cannot be written - the chat is not being recorded");
    }
    recordFailureShown_ = !written;
}

void ChatSession::OnKeepAliveSent(bool sent) { events_.OnKeepAliveSent(sent); }

// The watchdog's disconnect is the user's, then the user is told why.
void ChatSession::OnLogonTimedOut() {
    link_.Disconnect();
    events_.OnLogonTimedOut();
}

void ChatSession::OnReconnectWaiting(const ReconnectWait& wait) {
    const unsigned seconds = (wait.delayMs + 500) / 1000;
    events_.OnStatus("Reconnecting in " + std::to_string(seconds) + " s, try " +
                     std::to_string(wait.tryNumber));
}

void ChatSession::OnLoggedInAgain() { events_.OnLoggedInAgain(); }

void ChatSession::OnReconnectStopped(ReconnectStop why) {
    const StopText& text = kStopTexts[static_cast<int>(why)];
    if (!text.chatLine.empty()) {
        events_.OnNotice(std::string(text.chatLine));
    }
    events_.OnStatus(std::string(text.status));
}

}  // namespace quippet
