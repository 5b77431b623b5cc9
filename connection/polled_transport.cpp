#include "connection/polled_transport.h"

#include <utility>

#include "connection/socket_readiness.h"
#include "protocol/wire.h"

namespace quippet {

namespace {

// The pause before each completion test and after the last one.
constexpr unsigned kTryGapMs = 1000;
constexpr int kMostTries = 5;

}  // namespace

PolledTransport::PolledTransport(Scheduler& scheduler, SocketApi& sockets, TransportEvents& events)
    : scheduler_(scheduler), sockets_(sockets), events_(events) {
    pollTimer_.handler = [this] { Poll(); };
}

PolledTransport::~PolledTransport() { CloseSocket(false); }

// --- The connect attempt -----------------------------------------------------

void PolledTransport::Connect(const std::string& address, std::uint16_t port,
                              unsigned receiveIntervalMs) {
    CloseSocket(false);
    pollTimer_.interval = receiveIntervalMs;
    socket_ = sockets_.OpenStreamSocket();
    if (socket_ > 0) {
        sockets_.SetNonBlocking(socket_);
    }
    const auto ip = sockets_.InetAddr(address);
    // A non-blocking connect reports that it would block: only the tests judge it.
    lastTestResult_ = ip && socket_ > 0 ? sockets_.Connect(socket_, *ip, port) : -1;
    After(kTryGapMs, [this] { ConnectTry(); });
}

void PolledTransport::ConnectTry() {
    ++connectTries_;
    events_.OnConnectTry(connectTries_);
    lastTestResult_ = WritableTest(sockets_, socket_, 0);
    After(kTryGapMs, [this] { JudgeAttempt(); });
}

// Only a socket ready for writing ends the attempt early; a refusal is
// tested again, up to five times.
void PolledTransport::JudgeAttempt() {
    if (lastTestResult_ == 1) {
        connectTries_ = 0;
        connected_ = true;
        ArmTimer(scheduler_, pollTimer_);
        events_.OnConnected();
    } else if (connectTries_ < kMostTries) {
        ConnectTry();
    } else {
        CloseSocket(true);
        events_.OnFailed(TransportFailure::NoConnection);
    }
}

void PolledTransport::After(unsigned ms, Timer::Handler then) {
    attemptTimer_.interval = ms;
    attemptTimer_.handler = std::move(then);
    ArmTimer(scheduler_, attemptTimer_);
}

// --- Sending and closing -----------------------------------------------------

bool PolledTransport::Send(std::string_view text, bool onlyWhenWritable) {
    if (socket_ <= 0) {
        return false;
    }
    if (onlyWhenWritable && WritableTest(sockets_, socket_, 0) == 0) {
        return false;
    }
    return sockets_.Send(socket_, text) > 0;
}

void PolledTransport::Close() { CloseSocket(false); }

void PolledTransport::CloseSocket(bool shutDown) {
    StopTimer(scheduler_, attemptTimer_);
    StopTimer(scheduler_, pollTimer_);
    if (socket_ > 0) {
        if (shutDown) {
            sockets_.Shutdown(socket_);
        }
        sockets_.Close(socket_);
    }
    socket_ = 0;
    connectTries_ = 0;
    connected_ = false;
    held_ = false;
}

// --- The poll ------------------------------------------------------------------

void PolledTransport::Poll() {
    StopTimer(scheduler_, pollTimer_);
    const bool waiting = ReadableTest(sockets_, socket_) != 0;
    if (waiting) {
        // One receive reads at most this much: the server never sends more.
        char buffer[protocol::kMaxTextBytes];
        const int got = sockets_.Receive(socket_, buffer, sizeof buffer);
        events_.OnReceived(std::string_view(buffer, got > 0 ? static_cast<std::size_t>(got) : 0));
        if (!connected_) {
            return;  // closed by whoever heard the block
        }
    }
    // A socket that is readable again is closed only when what waits is the
    // end of the connection (or an error): text that arrived since the
    // receive stays for the next poll. A poll that found nothing tests the
    // socket once: an end arriving since is the next poll's to find.
    if (waiting && ReadableTest(sockets_, socket_) > 0 && sockets_.Peek(socket_) <= 0) {
        CloseSocket(false);
        events_.OnClosed();
        return;
    }
    if (!held_) {
        ArmTimer(scheduler_, pollTimer_);
    }
}

// Also while a block is being reported: the poll then stays stopped.
void PolledTransport::HoldReceiving() {
    if (connected_ && !held_) {
        StopTimer(scheduler_, pollTimer_);
        held_ = true;
    }
}

void PolledTransport::ResumeReceiving() {
    if (held_) {
        held_ = false;
        ArmTimer(scheduler_, pollTimer_);
    }
}

}  // namespace quippet
