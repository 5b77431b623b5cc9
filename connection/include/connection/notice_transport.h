// The stream on a socket whose changes the system announces: the connect
// attempt's five completion tests one second apart read what the connect's
// notice said; once connected, data is received when it is announced, after
// a short quiet gap so that a text the network split still arrives in one
// receive, and then at most one receive of at most one block each receive
// interval while more waits; the peer's close is announced too, and ends the
// stream once what it sent is received. Nothing ticks while nothing arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "connection/transport.h"
#include "platform/notice_sockets.h"
#include "platform/scheduler.h"
#include "platform/timer.h"

namespace quippet {

class NoticeTransport final : public Transport, private SocketListener {
public:
    // The quiet gap: data is received once no more has arrived for this
    // long, or once it has been waited for this many times.
    static constexpr unsigned kQuietGapMs = 5;
    static constexpr int kMostQuietGaps = 2;

    NoticeTransport(Scheduler& scheduler, NoticeSockets& sockets, TransportEvents& events);
    ~NoticeTransport() override;
    NoticeTransport(const NoticeTransport&) = delete;
    NoticeTransport& operator=(const NoticeTransport&) = delete;

    void Connect(const std::string& address, std::uint16_t port,
                 unsigned receiveIntervalMs) override;
    bool Send(std::string_view text, bool onlyWhenWritable) override;
    void Close() override;
    void HoldReceiving() override;
    void ResumeReceiving() override;

private:
    void OnSocketNotice(SocketNotice notice) override;

    void ConnectTry();
    void JudgeAttempt();
    // Runs `then` after `ms` on the attempt's timer.
    void After(unsigned ms, Timer::Handler then);
    // Closes the socket, shut down first when `shutDown`; every timer stops.
    void CloseSocket(bool shutDown);

    // Starts receiving what was announced unless a receive is already due,
    // the last one's interval is not over or receiving is held: at once when
    // a full block waits or the peer has closed, else after the quiet gap.
    void ReceiveWhenDue();
    void QuietGapOver();
    void IntervalOver();
    // One receive of at most one block, reported; the close reported after
    // it when nothing more waits from a peer that has closed.
    void ReceiveBlock();

    Scheduler& scheduler_;
    NoticeSockets& sockets_;
    TransportEvents& events_;
    SocketHandle socket_ = 0;
    int connectTries_ = 0;
    bool connectDone_ = false;  // the connect's notice said it completed
    bool readyAtTry_ = false;   // ... by the latest completion test
    bool connected_ = false;    // the attempt is over and found it connected
    bool writable_ = false;     // no send since the last notice found the socket full
    bool peerClosed_ = false;   // the peer's close was announced
    bool held_ = false;
    long waitingAtGap_ = 0;  // the bytes waiting when the quiet gap began
    int quietGaps_ = 0;
    Timer attemptTimer_;
    Timer quietGapTimer_;
    Timer intervalTimer_;  // from one receive to the earliest next one
};

}  // namespace quippet
