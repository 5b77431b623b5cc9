/*
 * Implements the test client over one blocking TCP socket. The waits share a single path: ReadSome
 * polls until a deadline and appends what came to pending_, and WaitFor cuts the front of pending_
 * off up to the text it sought, so later waits see only what follows. closed_ records the end of
 * the stream, after which the waits read no more. ReceiveBlock goes past pending_ and reads the
 * socket directly. Reset and Vanish give up the socket and set fd_ to -1, which keeps the
 * destructor from closing that number again.
 */
#include "tests/server/loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace quippet::server::testing {

namespace {

// The limit for the waits that take no patience of their own. They throw when it runs out.
constexpr std::chrono::milliseconds kPatience{30'000};

std::runtime_error Failure(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

sockaddr_in LoopbackAddress(const std::string& address, std::uint16_t port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    // inet_pton returns 1 only for a well-formed IPv4 address in dotted form, so a host name ends
    // here.
    if (::inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr) != 1) {
        throw std::runtime_error("not an IPv4 address: " + address);
    }
    return endpoint;
}

}  // namespace

LoopbackClient::LoopbackClient(std::uint16_t port, const ClientSetup& setup)
    : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (fd_ < 0) {
        throw Failure("socket");
    }
    // The size has to be set before connect, because TCP settles the scale of its receive window
    // during the handshake.
    if (setup.receiveBufferBytes > 0) {
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &setup.receiveBufferBytes,
                     sizeof setup.receiveBufferBytes);
    }
    // Port 0 lets the system pick a free local port. Binding to another 127.x.x.x address makes
    // the server see this client as coming from there.
    const sockaddr_in local = LoopbackAddress(setup.localAddress, 0);
    const sockaddr_in server = LoopbackAddress("127.0.0.1", port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd_);
        throw Failure("connecting to port " + std::to_string(port));
    }
    // Without this, Nagle's algorithm could hold back a small message while an earlier one is
    // unacknowledged and join it to the next.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

LoopbackClient::~LoopbackClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void LoopbackClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only a part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error, and so an exception, where SIGPIPE would end the whole
        // test program.
        const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            throw Failure("send");
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

bool LoopbackClient::ReadSome(std::chrono::steady_clock::time_point deadline) {
    // Rounding up keeps a rest of, say, 0.4 ms from becoming a timeout of 0 that gives up early. A
    // deadline already past is raised to 0 below, since poll takes a negative timeout as no limit
    // at all.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) == 0) {
        return false;
    }
    char buffer[65536];
    const auto received = ::recv(fd_, buffer, sizeof buffer, 0);
    // An orderly end (0) and an error such as a reset (negative) both count as closed. The result
    // is still true, as something did happen before the deadline; callers learn of the close from
    // closed_.
    if (received <= 0) {
        closed_ = true;
    } else {
        pending_.append(buffer, static_cast<std::size_t>(received));
    }
    return true;
}

std::optional<std::string> LoopbackClient::WaitFor(std::string_view text,
                                                   std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The search comes before the check of closed_, so a text that arrived just ahead of the
        // close is still found. With "ab<X>cd" pending, a wait for "<X>" returns "ab<X>" and
        // leaves "cd".
        if (const auto found = pending_.find(text); found != std::string::npos) {
            const auto end = found + text.size();
            std::string taken = pending_.substr(0, end);
            pending_.erase(0, end);
            return taken;
        }
        if (closed_) {
            throw std::runtime_error("closed before \"" + std::string(text) +
                                     "\" arrived; received: \"" + pending_ + "\"");
        }
        if (!ReadSome(deadline)) {
            return std::nullopt;
        }
    }
}

std::string LoopbackClient::WaitFor(std::string_view text) {
    if (auto taken = WaitFor(text, kPatience)) {
        return std::move(*taken);
    }
    throw std::runtime_error("\"" + std::string(text) + "\" never arrived; received: \"" +
                             pending_ + "\"");
}

std::string LoopbackClient::WaitForText(std::string_view text) {
    std::string taken = WaitFor(text);
    // An earlier wait stops right at the end of its own text, which leaves the separating line end
    // at the front of the next one.
    if (taken.starts_with("\r\n")) {
        taken.erase(0, 2);
    }
    return taken;
}

std::string LoopbackClient::WaitForClose() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!closed_) {
        if (!ReadSome(deadline)) {
            throw std::runtime_error("the server never closed; received: \"" + pending_ + "\"");
        }
    }
    return std::exchange(pending_, {});
}

std::string LoopbackClient::ReceiveBlock(std::size_t most) {
    std::string block(most, '\0');
    const auto received = ::recv(fd_, block.data(), most, MSG_DONTWAIT);
    // Nothing waiting, an error and a closed connection all give an empty block, so this call
    // can't tell them apart.
    block.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
    return block;
}

std::string LoopbackClient::Login(std::string_view id) {
    Send("<" + std::string(id) + "> /LOGIN");
    // The returned text includes whatever came ahead of the announcement, such as the history.
    return WaitFor("<" + std::string(id) + "> just Logged In!");
}

bool LoopbackClient::Vanish() {
    // In repair mode a socket closes without sending anything.
    const int repair = 1;
    // On refusal the socket stays open and the client can still be used.
    if (::setsockopt(fd_, IPPROTO_TCP, TCP_REPAIR, &repair, sizeof repair) != 0) {
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
}

void LoopbackClient::Reset() {
    // Lingering switched on with a time of 0 makes close drop unsent data and send a reset in
    // place of the normal FIN.
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace quippet::server::testing
