/*
 * Serves prepared replies over real loopback sockets, on the caller's thread and by a clock passed
 * in. Each Service call accepts waiting connections, then reads requests and writes the chunks
 * that have come due. Nothing blocks in a send, so an unfinished chunk resumes from the counters
 * in its Connection at a later call. After a write the kernel is asked until the bytes have
 * arrived, which keeps real delivery delays out of the virtual timing. All connections share one
 * list of chunks, so Answer also changes what those under way still get.
 */
#include "testing/upgrade/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace quippet::testing {

namespace {

// Long enough for any loopback delivery; reached only when a test is wrong.
constexpr auto kDeliveryLimit = std::chrono::seconds(5);

int ListenOnLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    // The port is left at 0, so bind picks a free one and getsockname below reads which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Waits (on the condition, not for a set time) until `delivered` holds.
void WaitUntil(const std::function<bool()>& delivered) {
    // Real time, since the kernel delivers in real time. Reaching the limit returns just as
    // success does, so callers cannot tell the two apart.
    const auto limit = std::chrono::steady_clock::now() + kDeliveryLimit;
    while (!delivered() && std::chrono::steady_clock::now() < limit) {
        ::poll(nullptr, 0, 1);
    }
}

bool PeerHasEverything(int fd) {
    // Counts bytes not yet acknowledged. Zero means the peer's system has them, not that its
    // program has read them.
    int unacknowledged = 0;
    return ::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}

// The rest waits for the peer to read: it holds all it can take.
bool PeerIsFull(int fd) {
    int unsent = 0;
    return ::ioctl(fd, SIOCOUTQNSD, &unsent) == 0 && unsent > 0;
}

// Once the end is sent, the state is FIN_WAIT1, or LAST_ACK if the peer closed first, until the
// peer acknowledges it.
bool PeerSawEnd(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
           info.tcpi_state != TCP_FIN_WAIT1 && info.tcpi_state != TCP_LAST_ACK;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() { listener_ = ListenOnLoopback(port_); }

LoopbackHttpServer::~LoopbackHttpServer() {
    for (const Connection& c : connections_) {
        ::close(c.fd);
    }
    ::close(listener_);
}

void LoopbackHttpServer::Answer(std::vector<Chunk> chunks, bool closeAfter) {
    chunks_ = std::move(chunks);
    closeAfter_ = closeAfter;
}

void LoopbackHttpServer::Service(std::uint32_t now) {
    while (true) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
        if (fd < 0) {
            break;
        }
        // No segment held back for an acknowledgement that the peer delays.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connection connection;
        connection.fd = fd;
        connections_.push_back(std::move(connection));
    }
    for (Connection& c : connections_) {
        // An ended connection stays in the list, so its request is still reported and counted; its
        // descriptor is closed by the destructor.
        if (!c.ended) {
            ReadRequest(c, now);
            WriteDue(c, now);
        }
    }
}

void LoopbackHttpServer::ReadRequest(Connection& c, std::uint32_t now) {
    char buffer[4096];
    while (true) {
        const ssize_t count = ::recv(c.fd, buffer, sizeof buffer, 0);
        // Both 0, the peer's end, and -1, nothing more for now, stop the reading.
        if (count <= 0) {
            break;
        }
        c.request.append(buffer, static_cast<std::size_t>(count));
    }
    // The blank line ends the headers, and no body is waited for. Searching all that has been
    // gathered finds it even when it is split between two reads. The time is set once, and every
    // chunk counts from it.
    if (!c.requestComplete && c.request.find("\r\n\r\n") != std::string::npos) {
        c.requestComplete = true;
        c.requestAt = now;
    }
}

void LoopbackHttpServer::WriteDue(Connection& c, std::uint32_t now) {
    if (!c.requestComplete) {
        return;
    }
    bool wroteAny = false;
    // Delays count from the request, not from the chunk before. With a request at 1000 and chunks
    // at 0 and 500, the second goes at the first service at 1500 or later. The unsigned difference
    // stays right when the clock wraps.
    while (c.chunk < chunks_.size() && now - c.requestAt >= chunks_[c.chunk].afterMs) {
        const std::string& bytes = chunks_[c.chunk].bytes;
        while (c.written < bytes.size()) {
            const ssize_t sent =
                ::send(c.fd, bytes.data() + c.written, bytes.size() - c.written, MSG_NOSIGNAL);
            if (sent <= 0) {
                return;  // the peer's window is full: the rest goes at the next service
            }
            c.written += static_cast<std::size_t>(sent);
            wroteAny = true;
        }
        ++c.chunk;
        c.written = 0;
    }
    if (wroteAny) {
        // Waiting for acknowledgement alone would run to the limit whenever the peer has stopped
        // reading.
        WaitUntil([&] { return PeerHasEverything(c.fd) || PeerIsFull(c.fd); });
    }
    // The end follows the last byte, once the peer has that.
    if (c.chunk == chunks_.size() && closeAfter_ && PeerHasEverything(c.fd)) {
        ::shutdown(c.fd, SHUT_WR);
        // Returning only now lets the peer see the end before the virtual clock moves on.
        WaitUntil([&] { return PeerSawEnd(c.fd); });
        c.ended = true;
    }
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    std::vector<std::string> all;
    // Includes requests that have arrived only in part, in the order the connections were
    // accepted.
    for (const Connection& c : connections_) {
        all.push_back(c.request);
    }
    return all;
}

std::uint16_t LoopbackHttpServer::UnusedPort() {
    // The listener is closed at once, so a connect to its port is refused.
    std::uint16_t port = 0;
    ::close(ListenOnLoopback(port));
    return port;
}

}  // namespace quippet::testing
