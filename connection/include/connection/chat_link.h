// The chat link: the one connection to the chat server, its three timers (the
// poll, the keep-alive and the logon watchdog), the connect attempt, every
// send and the reconnect after a drop. It never touches a window; it tells
// its LinkEvents what happened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/scheduler.h"
#include "common/socket_api.h"
#include "common/timer.h"
#include "connection/connection_settings.h"
#include "connection/link_events.h"
#include "connection/login_answer.h"
#include "connection/reconnect_policy.h"

namespace quippet {

// Numbers from the system's random device: each client jitters differently.
UnitRandom SystemUnitRandom();

class ChatLink {
public:
    // `random` gives the jitter of the reconnect's waits.
    ChatLink(Scheduler& scheduler, SocketApi& sockets, LinkEvents& events,
             UnitRandom random = SystemUnitRandom());
    ChatLink(const ChatLink&) = delete;
    ChatLink& operator=(const ChatLink&) = delete;

    LinkState State() const { return state_; }
    // Open or logged in.
    bool IsOpen() const { return state_ == LinkState::Open || state_ == LinkState::LoggedIn; }
    // The address and port of the latest attempt, trimmed of blanks and tabs.
    const std::string& Address() const { return address_; }
    const std::string& Port() const { return port_; }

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

    // The sends, each one send of one unframed text. The chat and away lines
    // go out only when the socket is ready for writing; true when sent.
    bool SendChatLine(std::string_view id, std::string_view text);
    bool SendAwayLine(std::string_view time, std::string_view id, std::string_view away);
    // The user-list request, sent without a readiness test and not judged.
    void RequestUserList(std::string_view id);
    // The login went out (or was tried) under the ID the settings hold: the
    // keep-alive starts, the logon watchdog stops, an open link is logged in
    // from now on, and the server's answers are read.
    void LoginSent();

    // The poll: every interval while polling, one receive of at most one
    // block. It ticks from the connection on, also after a drop, until the
    // user disconnects or an attempt fails.
    bool IsPolling() const { return pollTimer_.enabled == 1; }
    // Takes effect when the poll is next armed.
    void SetPollInterval(unsigned milliseconds) { pollTimer_.interval = milliseconds; }
    // Holds the poll back (while a dialog is up) and lets it go on.
    void PausePolling();
    void ResumePolling();

private:
    void StartAttempt(const ServerEntry& server);
    void ResolveFqdn(const std::string& hostName, const std::string& port);
    void Attempt(const std::string& address, const std::string& port);
    void ConnectTry();
    void JudgeAttempt();
    void Poll();
    void SendKeepAlive();
    void LogonTimeout();
    // Every end of the link goes through here.
    void Close(LinkEnd end);
    // One send; with `whenWritable`, only when the socket can take it.
    // The send's result, or 0 for nothing sent.
    int Transmit(std::string_view bytes, bool whenWritable);
    // Runs `then` after `ms` on the attempt's timer.
    void After(unsigned ms, Timer::Handler then);

    // The reconnect (chat_link_reconnect.cpp).
    void TryReconnecting();
    // Sends the login itself, under `id`.
    void LogIn(const std::string& id);
    // After a connection: a reconnect logs in while the settings are unchanged.
    void ContinueReconnect();
    // After the link closed as `end`, with the login's outcome.
    void ReconnectAfter(LinkEnd end, LoginOutcome outcome);
    void Follow(const ReconnectStep& step);
    void ReadLoginAnswer(std::string_view block);

    Scheduler& scheduler_;
    SocketApi& sockets_;
    LinkEvents& events_;
    LinkState state_ = LinkState::Closed;
    SocketHandle socket_ = 0;
    std::string address_;
    std::string port_;
    int connectTries_ = 0;
    std::int32_t lastTestResult_ = 0;
    bool pollPaused_ = false;
    Timer pollTimer_;
    Timer keepAliveTimer_;
    Timer logonTimer_;
    Timer attemptTimer_;  // the steps of a connect attempt and its look-up
    UnitRandom random_;
    ReconnectPolicy reconnect_;
    Timer reconnectTimer_;  // the wait before a reconnect's try
    LoginAnswer loginAnswer_;
    ConnectionSettings loggedInWith_;  // the settings of the latest login
};

}  // namespace quippet
