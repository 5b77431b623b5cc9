// The chat link: the one connection to the chat server, its three timers (the
// poll, the keep-alive and the logon watchdog), the connect attempt and every
// send. It never touches a window; it tells its LinkEvents what happened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/socket_api.h"
#include "connection/link_events.h"
#include "connection/scheduler.h"
#include "connection/timer.h"

namespace quippet {

// What the user gave for the server: a host name (resolved first when not
// empty), a dotted address and a port, as typed.
struct ServerEntry {
    std::string hostName;
    std::string address;
    std::string port;
};

class ChatLink {
public:
    ChatLink(Scheduler& scheduler, SocketApi& sockets, LinkEvents& events);
    ChatLink(const ChatLink&) = delete;
    ChatLink& operator=(const ChatLink&) = delete;

    LinkState State() const { return state_; }
    // Open or logged in.
    bool IsOpen() const { return state_ == LinkState::Open || state_ == LinkState::LoggedIn; }
    // The address and port of the latest attempt, trimmed of blanks and tabs.
    const std::string& Address() const { return address_; }
    const std::string& Port() const { return port_; }

    // Starts an attempt of five completion tests one second apart; reports
    // OnConnected, or OnClosed(FailedAttempt) a second after the fifth.
    void Connect(const ServerEntry& server);
    // Closes the link at the user's request: nothing is sent, every timer
    // stops, OnClosed(UserDisconnect).
    void Disconnect();

    // The sends, each one send of one unframed text. The chat and away lines
    // go out only when the socket is ready for writing; true when sent.
    bool SendChatLine(std::string_view id, std::string_view text);
    bool SendAwayLine(std::string_view time, std::string_view id, std::string_view away);
    // The user-list request, sent without a readiness test and not judged.
    void RequestUserList(std::string_view id);
    // The login went out (or was tried): the keep-alive starts, the logon
    // watchdog stops, and an open link is logged in from now on.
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
};

}  // namespace quippet
