/*
 * Drives one chat connection through closed, connecting, open and logged in, turning the window's
 * calls and the transport's callbacks into state changes, timers and LinkEvents reports. Connect
 * and the reconnect's tries meet in StartAttempt, which reaches Attempt directly or after a name
 * look-up; OnConnected then opens the link and LoginSent marks it logged in. Outgoing text passes
 * through Transmit, and Close ends the link and hands the login's outcome to the reconnect.
 */
#include "connection/chat_link.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/trim_blanks.h"
#include "protocol/lines.h"
#include "protocol/wire.h"

namespace quippet {

namespace {

constexpr unsigned kFirstPollMs = 100;
constexpr unsigned kKeepAliveMs = 300000;
constexpr unsigned kLogonMs = 30000;

// The numeric value of a port text, to the nearest integer (halves to even);
// a text without digits gives 0.
std::uint16_t PortNumber(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    const double rounded = std::nearbyint(value);
    // Out-of-range numbers become 0 instead of wrapping: "65536" gives 0, while "65535.4" has
    // already rounded to 65535 and stays.
    return rounded < 0 || rounded > 65535 ? 0 : static_cast<std::uint16_t>(rounded);
}

}  // namespace

ChatLink::ChatLink(Scheduler& scheduler, Network& network, LinkEvents& events, UnitRandom random)
    : scheduler_(scheduler),
      network_(network),
      events_(events),
      pollIntervalMs_(kFirstPollMs),
      random_(std::move(random)) {
    keepAliveTimer_.interval = kKeepAliveMs;
    keepAliveTimer_.handler = [this] { SendKeepAlive(); };
    logonTimer_.interval = kLogonMs;
    logonTimer_.handler = [this] { LogonTimeout(); };
    // No interval is set here: Follow takes it from each wait before arming.
    reconnectTimer_.handler = [this] { TryReconnecting(); };
    lastingTimer_.interval = ReconnectPolicy::kLastingMs;
    lastingTimer_.handler = [this] {
        StopTimer(scheduler_, lastingTimer_);
        reconnect_.Lasted();
    };
}

// --- The connect attempt -----------------------------------------------------

void ChatLink::Connect(const ServerEntry& server) {
    if (state_ != LinkState::Closed) {
        return;
    }
    // Ends a running reconnect first, so its pending timer cannot start another attempt over this
    // one. TryReconnecting calls StartAttempt directly, which keeps the reconnect running.
    Follow(reconnect_.Interrupt(ReconnectStop::UserAction));
    StartAttempt(server);
}

void ChatLink::StartAttempt(const ServerEntry& server) {
    state_ = LinkState::Connecting;
    failure_.reset();
    loginAnswer_ = {};
    transport_ = network_.NewTransport(*this);
    if (server.hostName.empty()) {
        Attempt(server.address, server.port);
    } else {
        ResolveFqdn(TrimBlanks(server.hostName), server.port);
    }
}

// A name server may take seconds: the window answers meanwhile.
void ChatLink::ResolveFqdn(const std::string& hostName, const std::string& port) {
    // Shared by both callables, since it must outlive this call; the first captures no `this`, so
    // the look-up touches no link state off the GUI thread.
    auto address = std::make_shared<std::string>();
    scheduler_.RunElsewhere(
        [&network = network_, hostName, address] { *address = network.ResolveIPv4(hostName); },
        [this, address, port] {
            // The window shows the answer as the address the user has.
            loggedInWith_.server.address = *address;
            // loggedInWith_ already holds the address, so a window that now shows it still matches
            // in ContinueReconnect and the reconnect goes on.
            events_.OnAddressResolved(*address);
            Attempt(*address, port);
        });
}

void ChatLink::Attempt(const std::string& address, const std::string& port) {
    address_ = TrimBlanks(address);
    port_ = TrimBlanks(port);
    events_.OnAttempting(address_, port_);
    transport_->Connect(address_, PortNumber(port_), pollIntervalMs_);
}

void ChatLink::OnConnectTry(int tryNumber) { events_.OnConnectTry(tryNumber); }

void ChatLink::OnConnected() {
    state_ = LinkState::Open;
    polling_ = true;
    // Armed before the two calls below, because either may lead to a login, and LoginSent must
    // find the watchdog running to stop it.
    ArmTimer(scheduler_, logonTimer_);
    events_.OnConnected();
    ContinueReconnect();
}

void ChatLink::OnFailed(TransportFailure why) {
    // Stored before Close, because ReconnectAfter reads it to tell a refused key from other
    // failures.
    failure_ = why;
    Close(LinkEnd::FailedAttempt);
}

// --- The end of the link -----------------------------------------------------

void ChatLink::Disconnect() {
    if (IsOpen()) {
        Close(LinkEnd::UserDisconnect);
    }
}

void ChatLink::OnClosed() { Close(LinkEnd::Dropped); }

void ChatLink::Close(LinkEnd end) {
    // Taken before OnClosed is reported: a Connect made from there would clear loginAnswer_.
    const LoginOutcome outcome = loginAnswer_.Outcome();
    StopTimer(scheduler_, keepAliveTimer_);
    StopTimer(scheduler_, logonTimer_);
    StopTimer(scheduler_, lastingTimer_);
    if (transport_) {
        // Closed but not destroyed, since the transport's own callback may be what led here;
        // StartAttempt replaces it.
        transport_->Close();
    }
    // After a drop the link still counts as polling, until the user connects
    // or disconnects again.
    polling_ = end == LinkEnd::Dropped && polling_;
    pollPaused_ = false;
    state_ = LinkState::Closed;
    events_.OnClosed(end);
    // Follow arms or stops reconnectTimer_, which the stops above leave out.
    ReconnectAfter(end, outcome);
}

// --- Sending -------------------------------------------------------------------

bool ChatLink::Transmit(std::string_view bytes, bool whenWritable) {
    // The state test comes first because transport_ is null until the first attempt.
    return IsOpen() && transport_->Send(bytes, whenWritable);
}

bool ChatLink::SendChatLine(std::string_view id, std::string_view text) {
    return Transmit(protocol::ChatLineText(id, text), true);
}

bool ChatLink::SendAwayLine(std::string_view line) { return Transmit(line, true); }

void ChatLink::RequestUserList(std::string_view id) {
    Transmit(protocol::ChatLineText(id, "/users"), false);
}

bool ChatLink::LogIn(std::string_view id) {
    // On failure the logon watchdog keeps running, so a missing login is still reported.
    if (!SendChatLine(id, "/LOGIN")) {
        return false;
    }
    LoginSent();
    return true;
}

void ChatLink::LoginSent() {
    ArmTimer(scheduler_, keepAliveTimer_);
    StopTimer(scheduler_, logonTimer_);
    if (state_ == LinkState::Open) {
        state_ = LinkState::LoggedIn;
    }
    // The answer is matched against the ID in these settings, so LogIn's caller must pass that
    // same ID.
    loggedInWith_ = events_.SettingsNow();
    loginAnswer_.Sent(loggedInWith_.id);
}

// The keep-alive goes out every five minutes whatever the outcome: a stream
// that cannot take it is reported, not closed.
void ChatLink::SendKeepAlive() {
    StopTimer(scheduler_, keepAliveTimer_);
    events_.OnKeepAliveSent(Transmit(protocol::kKeepAlive, true));
    ArmTimer(scheduler_, keepAliveTimer_);
}

void ChatLink::LogonTimeout() {
    StopTimer(scheduler_, logonTimer_);
    events_.OnLogonTimedOut();
}

// --- Receiving -----------------------------------------------------------------

void ChatLink::OnReceived(std::string_view received) {
    const std::string block(received);
    // Read before the report, so ReconnectTry() already gives 0 when the window receives the block
    // announcing the login.
    ReadLoginAnswer(block);
    events_.OnBlockReceived(block, MeaningOf(block));
}

void ChatLink::PausePolling() {
    if (IsOpen() && !pollPaused_) {
        transport_->HoldReceiving();
        pollPaused_ = true;
    }
}

void ChatLink::ResumePolling() {
    // Close clears the flag, so a resume that comes after the link ended does nothing.
    if (pollPaused_) {
        pollPaused_ = false;
        transport_->ResumeReceiving();
    }
}

}  // namespace quippet
