#include "connection/notice_transport.h"

#include <utility>

#include "protocol/wire.h"

namespace quippet {

namespace {

// The pause before each completion test and after the last one.
constexpr unsigned kTryGapMs = 1000;
constexpr int kMostTries = 5;

}  // namespace

NoticeTransport::NoticeTransport(Scheduler& scheduler, NoticeSockets& sockets,
                                 TransportEvents& events)
    : scheduler_(scheduler), sockets_(sockets), events_(events) {
    quietGapTimer_.interval = kQuietGapMs;
    quietGapTimer_.handler = [this] { QuietGapOver(); };
    intervalTimer_.handler = [this] { IntervalOver(); };
}

NoticeTransport::~NoticeTransport() { CloseSocket(false); }

// --- The connect attempt -----------------------------------------------------

void NoticeTransport::Connect(const std::string& address, std::uint16_t port,
                              unsigned receiveIntervalMs) {
    CloseSocket(false);
    intervalTimer_.interval = receiveIntervalMs;
    socket_ = sockets_.Open(*this);
    const auto ip = sockets_.InetAddr(address);
    if (socket_ > 0 && ip) {
        sockets_.Connect(socket_, *ip, port);
    }
    After(kTryGapMs, [this] { ConnectTry(); });
}

// Each test reads what the connect's notice said by then, so the tries keep
// their number and their timing.
void NoticeTransport::ConnectTry() {
    ++connectTries_;
    events_.OnConnectTry(connectTries_);
    readyAtTry_ = connectDone_;
    After(kTryGapMs, [this] { JudgeAttempt(); });
}

// Only a completed connect ends the attempt early; a refusal is tested
// again, up to five times.
void NoticeTransport::JudgeAttempt() {
    if (readyAtTry_) {
        connectTries_ = 0;
        connected_ = true;
        writable_ = true;
        events_.OnConnected();
        ReceiveWhenDue();  // what came before the attempt was over
    } else if (connectTries_ < kMostTries) {
        ConnectTry();
    } else {
        CloseSocket(true);
        events_.OnFailed(TransportFailure::NoConnection);
    }
}

void NoticeTransport::After(unsigned ms, Timer::Handler then) {
    attemptTimer_.interval = ms;
    attemptTimer_.handler = std::move(then);
    ArmTimer(scheduler_, attemptTimer_);
}

// --- Notices -------------------------------------------------------------------

void NoticeTransport::OnSocketNotice(SocketNotice notice) {
    if (socket_ <= 0) {
        return;
    }
    switch (notice) {
        case SocketNotice::Connected:
            connectDone_ = true;
            break;
        case SocketNotice::ConnectFailed:
            connectDone_ = false;
            break;
        case SocketNotice::Writable:
            writable_ = true;
            break;
        case SocketNotice::Closed:
            peerClosed_ = true;
            ReceiveWhenDue();
            break;
        case SocketNotice::Readable:
            ReceiveWhenDue();
            break;
    }
}

// --- Sending and closing -----------------------------------------------------

bool NoticeTransport::Send(std::string_view text, bool onlyWhenWritable) {
    if (!connected_ || (onlyWhenWritable && !writable_)) {
        return false;
    }
    const int sent = sockets_.Send(socket_, text);
    if (sent == 0) {
        writable_ = false;
    }
    return sent > 0;
}

void NoticeTransport::Close() { CloseSocket(false); }

void NoticeTransport::CloseSocket(bool shutDown) {
    StopTimer(scheduler_, attemptTimer_);
    StopTimer(scheduler_, quietGapTimer_);
    StopTimer(scheduler_, intervalTimer_);
    if (socket_ > 0) {
        if (shutDown) {
            sockets_.Shutdown(socket_);
        }
        sockets_.Close(socket_);
    }
    socket_ = 0;
    connectTries_ = 0;
    connectDone_ = false;
    readyAtTry_ = false;
    connected_ = false;
    writable_ = false;
    peerClosed_ = false;
    held_ = false;
}

// --- Receiving -----------------------------------------------------------------

// The first text after a quiet spell: received once it is whole.
void NoticeTransport::ReceiveWhenDue() {
    if (!connected_ || held_ || quietGapTimer_.enabled || intervalTimer_.enabled) {
        return;
    }
    waitingAtGap_ = sockets_.BytesWaiting(socket_);
    if (waitingAtGap_ == 0 && !peerClosed_) {
        return;
    }
    // A full block needs no more time, a closed peer sends nothing more, and
    // a socket that cannot say what waits (it failed) is received from, so
    // that the receive's failure ends it.
    if (peerClosed_ || waitingAtGap_ < 0 ||
        waitingAtGap_ >= static_cast<long>(protocol::kMaxTextBytes)) {
        ReceiveBlock();
        return;
    }
    quietGaps_ = 0;
    ArmTimer(scheduler_, quietGapTimer_);
}

// A text the server wrote at once may come in several pieces: while more
// comes, the receive waits, a few gaps at most.
void NoticeTransport::QuietGapOver() {
    StopTimer(scheduler_, quietGapTimer_);
    const long waiting = sockets_.BytesWaiting(socket_);
    if (waiting > waitingAtGap_ && waiting < static_cast<long>(protocol::kMaxTextBytes) &&
        !peerClosed_ && ++quietGaps_ < kMostQuietGaps) {
        waitingAtGap_ = waiting;
        ArmTimer(scheduler_, quietGapTimer_);
        return;
    }
    ReceiveBlock();
}

// What came meanwhile is received at once, as a busy room's blocks follow
// one another at the interval.
void NoticeTransport::IntervalOver() {
    StopTimer(scheduler_, intervalTimer_);
    if (!held_ && (peerClosed_ || sockets_.BytesWaiting(socket_) != 0)) {
        ReceiveBlock();
    }
}

void NoticeTransport::ReceiveBlock() {
    // One receive reads at most this much: the server never sends more.
    char buffer[protocol::kMaxTextBytes];
    const int got = sockets_.Receive(socket_, buffer, sizeof buffer);
    events_.OnReceived(std::string_view(buffer, got > 0 ? static_cast<std::size_t>(got) : 0));
    if (!connected_) {
        return;  // closed by whoever heard the block
    }
    // The end of the connection (or a failed receive) closes it; text that
    // a closed peer left waits for the next receive.
    if (got <= 0 || (peerClosed_ && sockets_.BytesWaiting(socket_) == 0)) {
        CloseSocket(false);
        events_.OnClosed();
        return;
    }
    // Whoever heard the block may have held receiving: it goes on at ResumeReceiving.
    if (!held_) {
        ArmTimer(scheduler_, intervalTimer_);
    }
}

void NoticeTransport::HoldReceiving() {
    held_ = connected_;
    StopTimer(scheduler_, quietGapTimer_);
    StopTimer(scheduler_, intervalTimer_);
}

void NoticeTransport::ResumeReceiving() {
    if (held_) {
        held_ = false;
        ArmTimer(scheduler_, intervalTimer_);
    }
}

}  // namespace quippet
