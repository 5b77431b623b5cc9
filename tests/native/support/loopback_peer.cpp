#include "loopback_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quippet::testing {

// With `port` 0 the system picks a free one, and getsockname reads back which.
int ListenOnLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

LoopbackPeer::LoopbackPeer() { listener_ = ListenOnLoopback(port_); }

LoopbackPeer::~LoopbackPeer() {
    CloseConnection();
    StopListening();
}

bool LoopbackPeer::Accept() {
    // With a connection held this changes nothing and returns true, so it can be called
    // repeatedly.
    if (connection_ < 0 && listener_ >= 0) {
        connection_ = ::accept(listener_, nullptr, nullptr);
        if (connection_ >= 0) {
            ::fcntl(connection_, F_SETFL, O_NONBLOCK);
            // Each Send goes out at once as segments of its own, as a
            // server's writes may.
            const int on = 1;
            ::setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
    }
    return connection_ >= 0;
}

const std::string& LoopbackPeer::Received() {
    if (Accept()) {
        char buffer[4096];
        ssize_t got = 0;
        // The loop ends when nothing is waiting, at the peer's close or on an error; all three
        // look the same to the caller.
        while ((got = ::recv(connection_, buffer, sizeof buffer, 0)) > 0) {
            received_.append(buffer, static_cast<std::size_t>(got));
        }
    }
    return received_;
}

void LoopbackPeer::Send(std::string_view bytes) {
    if (Accept()) {
        ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
}

void LoopbackPeer::CloseConnection() {
    if (connection_ >= 0) {
        ::close(connection_);
        connection_ = -1;
    }
}

void LoopbackPeer::StopListening() {
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
}

// The port was free a moment ago and its listener is closed again, so a connect to it finds no
// one.
std::uint16_t RefusedPort() {
    std::uint16_t port = 0;
    ::close(ListenOnLoopback(port));
    return port;
}

}  // namespace quippet::testing
