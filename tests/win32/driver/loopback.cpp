/*
 * Gives tests both ends of a TCP connection on 127.0.0.1. LoopbackListener::Accept and
 * ConnectLoopback each hand out a LoopbackConnection that owns its socket. Received bytes gather
 * in received_, and the timed waits all run through WaitForReceived, which calls ReceiveSome in
 * short slices until its condition holds, the time is up or the stream has ended. The conditions
 * look at the whole of received_, not just at what came last.
 */
#include "driver/loopback.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace quippet::driver {

namespace {

// Windows Sockets stays started for the life of the test program.
void StartWinsock() {
    // The initialiser runs once, even with several threads calling. If it throws, the next call
    // tries again.
    static const bool started = [] {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            throw std::runtime_error("WSAStartup failed");
        }
        return true;
    }();
    (void)started;
}

// True when `socket` can be read (data, a connection or a close) within `wait`.
bool Readable(SOCKET socket, std::chrono::milliseconds wait) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    // Split into whole seconds and the rest in microseconds: 1234 ms becomes 1 and 234000.
    timeval limit{static_cast<long>(wait.count() / 1000),
                  static_cast<long>(wait.count() % 1000 * 1000)};
    // Winsock ignores the first argument. A timeout (0) and an error (-1) both come out as false.
    return select(0, &readable, nullptr, nullptr, &limit) == 1;
}

sockaddr_in LoopbackAddress(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// How long one receive waits before the deadline is looked at again.
constexpr std::chrono::milliseconds kReceiveSlice{50};

}  // namespace

// The source is left with INVALID_SOCKET, so its destructor does not close the socket that moved
// here.
LoopbackConnection::LoopbackConnection(LoopbackConnection&& other) noexcept
    : socket_(std::exchange(other.socket_, INVALID_SOCKET)),
      received_(std::move(other.received_)),
      peerClosed_(other.peerClosed_) {}

LoopbackConnection& LoopbackConnection::operator=(LoopbackConnection&& other) noexcept {
    if (this != &other) {
        Close();
        socket_ = std::exchange(other.socket_, INVALID_SOCKET);
        received_ = std::move(other.received_);
        peerClosed_ = other.peerClosed_;
    }
    return *this;
}

LoopbackConnection::~LoopbackConnection() { Close(); }

// False means that nothing more can arrive. A quiet `wait` still returns true, so the caller may
// try again.
bool LoopbackConnection::ReceiveSome(std::chrono::milliseconds wait) {
    if (peerClosed_ || socket_ == INVALID_SOCKET) {
        return false;
    }
    if (!Readable(socket_, wait)) {
        return true;
    }
    char buffer[8192];
    const int count = recv(socket_, buffer, sizeof buffer, 0);
    // Zero is an orderly close and a negative count an error; either ends the stream for good.
    // Bytes received earlier stay in received_.
    if (count <= 0) {
        peerClosed_ = true;
        return false;
    }
    received_.append(buffer, count);
    return true;
}

bool LoopbackConnection::WaitForReceived(const std::function<bool(const std::string&)>& done,
                                         std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done(received_)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // With 120 ms left and a silent peer, the receives wait about 50, 50 and 20 ms. Less than
        // a whole millisecond left counts as none.
        if (left.count() <= 0 || !ReceiveSome(std::min(left, kReceiveSlice))) {
            // Asked once more because ReceiveSome may just have set peerClosed_, which is the very
            // condition WaitForClose waits for.
            return done(received_);
        }
    }
    return true;
}

bool LoopbackConnection::WaitForExactly(std::string_view expected,
                                        std::chrono::milliseconds timeout) {
    // Waits for enough bytes, not for the right ones: a wrong or longer text ends the wait too and
    // fails the comparison below.
    WaitForReceived([&](const std::string& r) { return r.size() >= expected.size(); }, timeout);
    return received_ == expected;
}

bool LoopbackConnection::WaitForClose(std::chrono::milliseconds timeout) {
    WaitForReceived([&](const std::string&) { return peerClosed_; }, timeout);
    return peerClosed_;
}

bool LoopbackConnection::Send(std::string_view bytes) const {
    // A send that takes only part of the bytes counts as a failure; the rest is not sent again.
    return send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0) ==
           static_cast<int>(bytes.size());
}

void LoopbackConnection::Close() {
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
}

std::optional<LoopbackConnection> ConnectLoopback(std::uint16_t port) {
    StartWinsock();
    const SOCKET connection = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = LoopbackAddress(port);
    if (connection == INVALID_SOCKET ||
        connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(connection);
        return std::nullopt;
    }
    return LoopbackConnection(connection);
}

LoopbackListener::LoopbackListener(std::uint16_t port) {
    StartWinsock();
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = LoopbackAddress(port);
    // For port 0 the system picks a free port at bind; getsockname writes it back into `address`,
    // from where port_ is taken.
    int length = sizeof address;
    if (socket_ == INVALID_SOCKET ||
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket_, SOMAXCONN) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Read before closesocket, which can replace the last error.
        const int error = WSAGetLastError();
        // A constructor that throws gets no destructor call, so the socket has to be closed here.
        if (socket_ != INVALID_SOCKET) {
            closesocket(socket_);
        }
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": error " +
                                 std::to_string(error));
    }
    port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { closesocket(socket_); }

std::optional<LoopbackConnection> LoopbackListener::Accept(std::chrono::milliseconds timeout) {
    if (!Readable(socket_, timeout)) {
        return std::nullopt;
    }
    const SOCKET connection = accept(socket_, nullptr, nullptr);
    if (connection == INVALID_SOCKET) {
        return std::nullopt;
    }
    // Each send leaves at once, as a server's write does.
    const BOOL noDelay = TRUE;
    setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
    return LoopbackConnection(connection);
}

}  // namespace quippet::driver
