#include "connection/chat_link.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/trim_blanks.h"
#include "connection/socket_tests.h"
#include "protocol/lines.h"
#include "protocol/wire.h"

namespace quippet {

namespace {

constexpr unsigned kFirstPollMs = 100;
constexpr unsigned kKeepAliveMs = 300000;
constexpr unsigned kLogonMs = 30000;
// The pause before each completion test and after the last one.
constexpr unsigned kTryGapMs = 1000;
constexpr int kMostTries = 5;

// The numeric value of a port text, to the nearest integer (halves to even);
// a text without digits gives 0.
std::uint16_t PortNumber(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    const double rounded = std::nearbyint(value);
    return rounded < 0 || rounded > 65535 ? 0 : static_cast<std::uint16_t>(rounded);
}

}  // namespace

ChatLink::ChatLink(Scheduler& scheduler, SocketApi& sockets, LinkEvents& events, UnitRandom random)
    : scheduler_(scheduler), sockets_(sockets), events_(events), random_(std::move(random)) {
    pollTimer_.interval = kFirstPollMs;
    pollTimer_.handler = [this] { Poll(); };
    keepAliveTimer_.interval = kKeepAliveMs;
    keepAliveTimer_.handler = [this] { SendKeepAlive(); };
    logonTimer_.interval = kLogonMs;
    logonTimer_.handler = [this] { LogonTimeout(); };
    reconnectTimer_.handler = [this] { TryReconnecting(); };
}

// --- The connect attempt -----------------------------------------------------

void ChatLink::Connect(const ServerEntry& server) {
    if (state_ != LinkState::Closed) {
        return;
    }
    Follow(reconnect_.Interrupt(ReconnectStop::UserAction));
    StartAttempt(server);
}

void ChatLink::StartAttempt(const ServerEntry& server) {
    state_ = LinkState::Connecting;
    loginAnswer_ = {};
    if (server.hostName.empty()) {
        Attempt(server.address, server.port);
    } else {
        ResolveFqdn(TrimBlanks(server.hostName), server.port);
    }
}

// A name server may take seconds: the window answers meanwhile.
void ChatLink::ResolveFqdn(const std::string& hostName, const std::string& port) {
    auto address = std::make_shared<std::string>();
    scheduler_.RunElsewhere(
        [&sockets = sockets_, hostName, address] { *address = sockets.ResolveIPv4(hostName); },
        [this, address, port] {
            // The window shows the answer as the address the user has.
            loggedInWith_.server.address = *address;
            events_.OnAddressResolved(*address);
            Attempt(*address, port);
        });
}

void ChatLink::Attempt(const std::string& address, const std::string& port) {
    address_ = TrimBlanks(address);
    port_ = TrimBlanks(port);
    events_.OnAttempting(address_, port_);
    socket_ = sockets_.OpenStreamSocket();
    if (socket_ > 0) {
        sockets_.SetNonBlocking(socket_);
    }
    const auto ip = sockets_.InetAddr(address_);
    // A non-blocking connect reports that it would block: only the tests judge it.
    lastTestResult_ = ip && socket_ > 0 ? sockets_.Connect(socket_, *ip, PortNumber(port_)) : -1;
    After(kTryGapMs, [this] { ConnectTry(); });
}

void ChatLink::ConnectTry() {
    ++connectTries_;
    events_.OnConnectTry(connectTries_);
    lastTestResult_ = WritableTest(sockets_, socket_, 0);
    After(kTryGapMs, [this] { JudgeAttempt(); });
}

// Only a socket ready for writing ends the attempt early; a refusal is
// tested again, up to five times.
void ChatLink::JudgeAttempt() {
    if (lastTestResult_ == 1) {
        connectTries_ = 0;
        state_ = LinkState::Open;
        ArmTimer(scheduler_, logonTimer_);
        ArmTimer(scheduler_, pollTimer_);
        events_.OnConnected();
        ContinueReconnect();
    } else if (connectTries_ < kMostTries) {
        ConnectTry();
    } else {
        Close(LinkEnd::FailedAttempt);
    }
}

void ChatLink::After(unsigned ms, Timer::Handler then) {
    attemptTimer_.interval = ms;
    attemptTimer_.handler = std::move(then);
    ArmTimer(scheduler_, attemptTimer_);
}

// --- The end of the link -----------------------------------------------------

void ChatLink::Disconnect() {
    if (IsOpen()) {
        Close(LinkEnd::UserDisconnect);
    }
}

void ChatLink::Close(LinkEnd end) {
    const LoginOutcome outcome = loginAnswer_.Outcome();
    StopTimer(scheduler_, pollTimer_);
    StopTimer(scheduler_, keepAliveTimer_);
    StopTimer(scheduler_, logonTimer_);
    StopTimer(scheduler_, attemptTimer_);
    pollPaused_ = false;
    if (socket_ > 0) {
        // Only an attempt that never connected is shut down first.
        if (end == LinkEnd::FailedAttempt) {
            sockets_.Shutdown(socket_);
        }
        sockets_.Close(socket_);
    }
    socket_ = 0;
    connectTries_ = 0;
    state_ = LinkState::Closed;
    events_.OnClosed(end);
    ReconnectAfter(end, outcome);
}

// --- Sending -------------------------------------------------------------------

int ChatLink::Transmit(std::string_view bytes, bool whenWritable) {
    if (socket_ <= 0) {
        return -1;
    }
    if (whenWritable && WritableTest(sockets_, socket_, 0) == 0) {
        return 0;
    }
    return sockets_.Send(socket_, bytes);
}

bool ChatLink::SendChatLine(std::string_view id, std::string_view text) {
    return Transmit(protocol::ChatLineText(id, text), true) > 0;
}

bool ChatLink::SendAwayLine(std::string_view time, std::string_view id, std::string_view away) {
    return Transmit(protocol::AwayLineText(time, id, away), true) > 0;
}

void ChatLink::RequestUserList(std::string_view id) {
    Transmit(protocol::ChatLineText(id, "/users"), false);
}

void ChatLink::LoginSent() {
    ArmTimer(scheduler_, keepAliveTimer_);
    StopTimer(scheduler_, logonTimer_);
    if (state_ == LinkState::Open) {
        state_ = LinkState::LoggedIn;
    }
    loggedInWith_ = events_.SettingsNow();
    loginAnswer_.Sent(loggedInWith_.id);
}

// The keep-alive goes out every five minutes whatever the outcome: a socket
// that cannot take it is reported, not closed.
void ChatLink::SendKeepAlive() {
    StopTimer(scheduler_, keepAliveTimer_);
    events_.OnKeepAliveSent(Transmit(protocol::kKeepAlive, true) > 0);
    ArmTimer(scheduler_, keepAliveTimer_);
}

void ChatLink::LogonTimeout() {
    StopTimer(scheduler_, logonTimer_);
    events_.OnLogonTimedOut();
}

// --- The poll ------------------------------------------------------------------

void ChatLink::Poll() {
    StopTimer(scheduler_, pollTimer_);
    if (!IsOpen()) {
        ArmTimer(scheduler_, pollTimer_);
        return;
    }
    const bool waiting = ReadableTest(sockets_, socket_) != 0;
    if (waiting) {
        // One receive reads at most this much: the server never sends more.
        char buffer[protocol::kMaxTextBytes];
        const int got = sockets_.Receive(socket_, buffer, sizeof buffer);
        const std::string block(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        ReadLoginAnswer(block);
        events_.OnBlockReceived(block, MeaningOf(block));
    }
    // A socket that is readable again is closed only when what waits is the
    // end of the connection (or an error): text that arrived since the
    // receive stays for the next poll. A poll that found nothing tests the
    // socket once: an end arriving since is the next poll's to find.
    if (waiting && IsOpen() && ReadableTest(sockets_, socket_) > 0 && sockets_.Peek(socket_) <= 0) {
        Close(LinkEnd::Dropped);
    }
    events_.OnPollDone();
    // After a drop too: the poll keeps ticking until the user connects or
    // disconnects again.
    ArmTimer(scheduler_, pollTimer_);
}

void ChatLink::PausePolling() {
    if (IsPolling()) {
        StopTimer(scheduler_, pollTimer_);
        pollPaused_ = true;
    }
}

void ChatLink::ResumePolling() {
    if (pollPaused_) {
        pollPaused_ = false;
        ArmTimer(scheduler_, pollTimer_);
    }
}

}  // namespace quippet
