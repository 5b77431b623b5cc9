/*
 * Gives POSIX sockets the answers Winsock's blocking calls and select would give. The difference
 * lies in how a connect's outcome is reported, so the class remembers it per socket: Connect
 * clears the memory, Select and ConnectFailed fill connected_ and failed_, and Close forgets both.
 * The two OnHost functions keep no state and also serve the notice sockets.
 */
#include "testing/posix_socket_api.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quippet::testing {

namespace {

int Fd(SocketHandle s) { return static_cast<int>(s); }

// A socket has a peer only once its connect succeeded, which tells a made connection from one that
// is writable because it failed.
bool Connected(SocketHandle s) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    return ::getpeername(Fd(s), reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

}  // namespace

PosixSocketApi::~PosixSocketApi() {
    for (SocketHandle s : open_) {
        ::close(Fd(s));
    }
}

SocketHandle PosixSocketApi::OpenStreamSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    open_.insert(fd);
    return fd;
}

int PosixSocketApi::SetNonBlocking(SocketHandle s) {
    const int flags = ::fcntl(Fd(s), F_GETFL, 0);
    return flags < 0 ? -1 : (::fcntl(Fd(s), F_SETFL, flags | O_NONBLOCK) < 0 ? -1 : 0);
}

std::optional<std::uint32_t> PosixSocketApi::InetAddr(const std::string& dotted) {
    return InetAddrOnHost(dotted);
}

std::optional<std::uint32_t> InetAddrOnHost(const std::string& dotted) {
    const in_addr_t address = ::inet_addr(dotted.c_str());
    if (address == INADDR_NONE) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(address);
}

int PosixSocketApi::Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    failed_.erase(s);
    connected_.erase(s);
    const int result = ::connect(Fd(s), reinterpret_cast<const sockaddr*>(&target), sizeof target);
    if (result < 0 && errno != EINPROGRESS) {
        failed_.insert(s);
    }
    // A connect still under way returns -1 as well, but is not put in failed_; Select tells later
    // how it went.
    return result < 0 ? -1 : 0;
}

// Winsock keeps reporting a failed connect in the exception set; POSIX
// reports it once through SO_ERROR, so remember it. An error of a connection
// that was made (the peer resetting it) is a read's to report, as on Winsock.
bool PosixSocketApi::ConnectFailed(SocketHandle s) {
    if (failed_.count(s) != 0) {
        return true;
    }
    // Reading SO_ERROR clears it, so asking here on a made connection would take the error away
    // from the next Receive.
    if (connected_.count(s) != 0) {
        return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
        failed_.insert(s);
        return true;
    }
    return false;
}

SelectOutcome PosixSocketApi::Select(SocketHandle s, SelectSet set, int timeoutSeconds) {
    if (open_.count(s) == 0) {
        // select() on a socket that is not open fails and leaves the set as it was.
        return {-1, true};
    }
    // POSIX select does not put a failed connect in the exception set, so the answer comes from
    // ConnectFailed without waiting.
    if (set == SelectSet::Exception && ConnectFailed(s)) {
        return {1, true};
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(Fd(s), &fds);
    timeval timeout{timeoutSeconds, 0};
    fd_set* read = set == SelectSet::Read ? &fds : nullptr;
    fd_set* write = set == SelectSet::Write ? &fds : nullptr;
    fd_set* except = set == SelectSet::Exception ? &fds : nullptr;
    int result = ::select(Fd(s) + 1, read, write, except, &timeout);
    bool inSet = FD_ISSET(Fd(s), &fds) != 0;
    // POSIX calls a refused connect writable, Winsock does not. Select then returns 1, Connected
    // is false, and the caller gets 0 and not in the set, as after a timeout; asking for the
    // exception set next gives 1.
    if (set == SelectSet::Write && inSet) {
        if (Connected(s)) {
            connected_.insert(s);
        } else {
            result = 0;
            inSet = false;
        }
    }
    return {result, inSet};
}

int PosixSocketApi::Send(SocketHandle s, std::string_view bytes) {
    // MSG_NOSIGNAL makes a send to a closed connection return -1 instead of raising SIGPIPE, which
    // would end the test process.
    const ssize_t sent = ::send(Fd(s), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int PosixSocketApi::Receive(SocketHandle s, char* buffer, int size) {
    const ssize_t got = ::recv(Fd(s), buffer, static_cast<size_t>(size), 0);
    return got < 0 ? -1 : static_cast<int>(got);
}

int PosixSocketApi::Shutdown(SocketHandle s) { return ::shutdown(Fd(s), SHUT_RDWR); }

int PosixSocketApi::Close(SocketHandle s) {
    if (open_.erase(s) == 0) {
        return -1;
    }
    // The system reuses descriptor numbers, so a new socket must not inherit the outcome of an old
    // connect.
    failed_.erase(s);
    connected_.erase(s);
    return ::close(Fd(s));
}

std::string PosixSocketApi::ResolveIPv4(const std::string& name) { return ResolveIPv4OnHost(name); }

std::string ResolveIPv4OnHost(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below right. Of several
    // addresses the first is taken.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    ::freeaddrinfo(found);
    return text;
}

}  // namespace quippet::testing
