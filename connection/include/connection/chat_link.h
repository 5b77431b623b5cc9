// The chat link: the one connection to the chat server on a stream of its
// network, its two timers (the keep-alive and the logon watchdog), the
// connect attempt, every send and the reconnect after a drop. It never
// touches a window; it tells its LinkEvents what happened.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "connection/connection_settings.h"
#include "connection/link_events.h"
#include "connection/login_answer.h"
#include "connection/network.h"
#include "connection/reconnect_policy.h"
#include "connection/transport.h"
#include "platform/scheduler.h"
#include "platform/timer.h"

namespace quippet {

// Numbers from the system's random device: each client jitters differently.
UnitRandom SystemUnitRandom();

class ChatLink : private TransportEvents {
public:
    // `random` gives the jitter of the reconnect's waits.
    ChatLink(Scheduler& scheduler, Network& network, LinkEvents& events,
             UnitRandom random = SystemUnitRandom());
    ChatLink(const ChatLink&) = delete;
    ChatLink& operator=(const ChatLink&) = delete;

    LinkState State() const { return state_; }
    // Open or logged in.
    bool IsOpen() const { return state_ == LinkState::Open || state_ == LinkState::LoggedIn; }
    // The address and port of the latest attempt, trimmed of blanks and tabs.
    const std::string& Address() const { return address_; }
    const std::string& Port() const { return port_; }
    // Why the latest attempt failed; nothing while none has.
    std::optional<TransportFailure> Failure() const { return failure_; }

    // The user's attempt, which ends a reconnect: five completion tests one
    // second apart; reports OnConnected, or OnClosed(FailedAttempt) a second
    // after the fifth.
    void Connect(const ServerEntry& server);
    // Closes the link at the user's request: nothing is sent, every timer
    // stops, OnClosed(UserDisconnect), and a reconnect ends.
    void Disconnect();

    // When the server drops a link it had logged in, the link connects again
    // by itself after a back-off and sends the login under the same ID; on
    // unless turned off.
    void SetAutoReconnect(bool on) { reconnect_.TurnOn(on); }
    // The reconnect's try waited for or under way, from 1; 0 when none runs.
    int ReconnectTry() const { return reconnect_.Try(); }

    // The sends, each one send of one unframed text, all of them bytes as the
    // wire carries them. The chat and away lines go out only when the socket
    // is ready for writing; true when sent.
    bool SendChatLine(std::string_view id, std::string_view text);
    // An away line as protocol::AwayLineText makes it.
    bool SendAwayLine(std::string_view line);
    // The user-list request, sent without a readiness test and not judged.
    void RequestUserList(std::string_view id);
    // The login, the user's and the reconnect's alike: "/LOGIN" goes out
    // under `id` as a chat line. Once it went out, the keep-alive starts, the
    // logon watchdog stops, the link is logged in and the server's answers
    // are read; a login that did not go out changes nothing. True when it
    // went out.
    bool LogIn(std::string_view id);

    // The poll: at most one receive of one block every interval. The link
    // counts as polling from the connection on, also after a drop, until the
    // user disconnects or an attempt fails.
    bool IsPolling() const { return polling_ && !pollPaused_; }
    // Takes effect at the next connection.
    void SetPollInterval(unsigned milliseconds) { pollIntervalMs_ = milliseconds; }
    // Holds the poll back (while a dialog is up) and lets it go on.
    void PausePolling();
    void ResumePolling();

private:
    // --- TransportEvents ------------------------------------------------------
    void OnConnectTry(int tryNumber) override;
    void OnConnected() override;
    void OnFailed(TransportFailure why) override;
    void OnReceived(std::string_view block) override;
    void OnClosed() override;

    void StartAttempt(const ServerEntry& server);
    void ResolveFqdn(const std::string& hostName, const std::string& port);
    void Attempt(const std::string& address, const std::string& port);
    void SendKeepAlive();
    void LogonTimeout();
    // Every end of the link goes through here.
    void Close(LinkEnd end);
    // One send; with `whenWritable`, only when the stream can take it.
    bool Transmit(std::string_view bytes, bool whenWritable);

    // The reconnect (chat_link_reconnect.cpp).
    void TryReconnecting();
    // After the login went out under the ID the settings hold.
    void LoginSent();
    // After a connection: a reconnect logs in while the settings are unchanged.
    void ContinueReconnect();
    // After the link closed as `end`, with the login's outcome.
    void ReconnectAfter(LinkEnd end, LoginOutcome outcome);
    void Follow(const ReconnectStep& step);
    void ReadLoginAnswer(std::string_view block);

    Scheduler& scheduler_;
    Network& network_;
    LinkEvents& events_;
    // The stream of the latest attempt; a new one is made for each attempt,
    // never while the old one is reporting.
    std::unique_ptr<Transport> transport_;
    LinkState state_ = LinkState::Closed;
    std::string address_;
    std::string port_;
    std::optional<TransportFailure> failure_;
    unsigned pollIntervalMs_;
    bool polling_ = false;
    bool pollPaused_ = false;
    Timer keepAliveTimer_;
    Timer logonTimer_;
    UnitRandom random_;
    ReconnectPolicy reconnect_;
    Timer reconnectTimer_;  // the wait before a reconnect's try
    Timer lastingTimer_;    // how long the announced login has lasted
    LoginAnswer loginAnswer_;
    ConnectionSettings loggedInWith_;  // the settings of the latest login
};

}  // namespace quippet
