/*
 * Turns the state of real non-blocking sockets into notices like those of Winsock, told on the
 * virtual clock. The clock calls LookForNotices at its steps, Look polls each watched socket, and
 * Tell calls its listener. The flags in watched_ carry the state between calls: Connect, Send and
 * Receive arm notices there, and Look tells an armed one once.
 */
#include "testing/loopback_notice_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "testing/posix_socket_api.h"

namespace quippet::testing {

namespace {

int Fd(SocketHandle s) { return static_cast<int>(s); }

}  // namespace

// The clock keeps one such function, so a second object on the same scheduler would take this
// one's place and silence its notices.
LoopbackNoticeSockets::LoopbackNoticeSockets(VirtualScheduler& clock) : clock_(clock) {
    clock_.LookOutsideWith([this] { LookForNotices(); });
}

LoopbackNoticeSockets::~LoopbackNoticeSockets() {
    // The function holds this object's address, so the clock must drop it first; the clock
    // therefore has to outlive these sockets.
    clock_.LookOutsideWith({});
    for (const auto& [s, watched] : watched_) {
        ::close(Fd(s));
    }
}

SocketHandle LoopbackNoticeSockets::Open(SocketListener& listener) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    // The opening number tells this socket from an earlier one with the same descriptor, which the
    // system reuses after a close.
    watched_[fd] = {&listener, ++openings_};
    return fd;
}

std::optional<std::uint32_t> LoopbackNoticeSockets::InetAddr(const std::string& dotted) {
    return InetAddrOnHost(dotted);
}

bool LoopbackNoticeSockets::Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) {
    const auto found = watched_.find(s);
    if (found == watched_.end()) {
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    const int result = ::connect(Fd(s), reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // Winsock announces a connect that failed at once like one that failed later.
    Watched& watched = found->second;
    watched.connecting = true;
    watched.failedAtOnce = result < 0 && errno != EINPROGRESS;
    // With the clock at 1000 and a delay of 50, Look tells nothing of this connect before 1050,
    // however fast loopback made it.
    watched.noticeDue = clock_.Now() + connectNoticeDelayMs;
    return !watched.failedAtOnce;
}

int LoopbackNoticeSockets::Send(SocketHandle s, std::string_view bytes) {
    const auto found = watched_.find(s);
    if (found == watched_.end()) {
        return -1;
    }
    // Plays a full send buffer: with fullSends at 2, two sends take no bytes and return 0, each
    // arming a Writable notice, and the third reaches the socket.
    if (fullSends > 0) {
        --fullSends;
        found->second.writeArmed = true;
        return 0;
    }
    const ssize_t sent = ::send(Fd(s), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        found->second.writeArmed = true;
        return 0;
    }
    return sent < 0 ? -1 : static_cast<int>(sent);
}

int LoopbackNoticeSockets::Receive(SocketHandle s, char* buffer, int size) {
    const auto found = watched_.find(s);
    if (found == watched_.end()) {
        return -1;
    }
    // Without this no further Readable comes: if 10 bytes wait and 4 are taken, the next look
    // announces the other 6.
    found->second.readArmed = true;
    const ssize_t got = ::recv(Fd(s), buffer, static_cast<size_t>(size), MSG_DONTWAIT);
    return got < 0 ? -1 : static_cast<int>(got);
}

long LoopbackNoticeSockets::BytesWaiting(SocketHandle s) {
    int waiting = 0;
    if (watched_.count(s) == 0 || ::ioctl(Fd(s), FIONREAD, &waiting) != 0) {
        return -1;
    }
    return waiting;
}

void LoopbackNoticeSockets::Shutdown(SocketHandle s) { ::shutdown(Fd(s), SHUT_RDWR); }

void LoopbackNoticeSockets::Close(SocketHandle s) {
    if (watched_.erase(s) != 0) {
        ::close(Fd(s));
    }
}

std::string LoopbackNoticeSockets::ResolveIPv4(const std::string& name) {
    return ResolveIPv4OnHost(name);
}

std::set<SocketHandle> LoopbackNoticeSockets::OpenSockets() const {
    std::set<SocketHandle> open;
    for (const auto& [s, watched] : watched_) {
        open.insert(s);
    }
    return open;
}

void LoopbackNoticeSockets::LookForNotices() {
    // A listener may close sockets, its own among them, while it hears one.
    std::vector<SocketHandle> sockets;
    for (const auto& [s, watched] : watched_) {
        sockets.push_back(s);
    }
    for (SocketHandle s : sockets) {
        Look(s);
    }
}

void LoopbackNoticeSockets::Look(SocketHandle s) {
    const auto found = watched_.find(s);
    if (found == watched_.end()) {
        return;
    }
    // If the listener closes socket 7 of opening 3 and its next socket gets 7 again as opening 4,
    // the rest of this look must not apply the old poll result to it.
    const std::uint64_t opening = found->second.opening;
    // The socket as this look found it, while its listener has not closed it.
    const auto same = [&]() -> Watched* {
        const auto now = watched_.find(s);
        return now != watched_.end() && now->second.opening == opening ? &now->second : nullptr;
    };
    pollfd state{Fd(s), POLLIN | POLLOUT | POLLRDHUP, 0};
    ::poll(&state, 1, 0);
    const bool ended = (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    Watched* watched = same();
    if (watched->connecting) {
        // A connect that failed at once waits for its due time alone; one in progress must also
        // poll as writable or ended.
        if (clock_.Now() < watched->noticeDue ||
            (!watched->failedAtOnce && (state.revents & POLLOUT) == 0 && !ended)) {
            return;
        }
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &error, &length);
        watched->connecting = false;
        watched->connected = !watched->failedAtOnce && error == 0 && (state.revents & POLLERR) == 0;
        watched->readArmed = watched->connected;
        Tell(s, watched->connected ? SocketNotice::Connected : SocketNotice::ConnectFailed);
        return;
    }
    if (!watched->connected) {
        return;
    }
    // At the end of the stream POLLIN is set with nothing to read; the byte count leaves that case
    // to the Closed notice.
    if (watched->readArmed && (state.revents & POLLIN) != 0 && BytesWaiting(s) > 0) {
        watched->readArmed = false;
        Tell(s, SocketNotice::Readable);
    }
    // Poll shows the end at every look from now on, so closeTold keeps the notice to one.
    if (watched = same(); watched != nullptr && ended && !watched->closeTold) {
        watched->closeTold = true;
        Tell(s, SocketNotice::Closed);
    }
    if (watched = same();
        watched != nullptr && watched->writeArmed && (state.revents & POLLOUT) != 0) {
        watched->writeArmed = false;
        Tell(s, SocketNotice::Writable);
    }
}

// Callers change the flags before this call, since the listener may close the socket and so free
// its entry.
void LoopbackNoticeSockets::Tell(SocketHandle s, SocketNotice notice) {
    watched_.at(s).listener->OnSocketNotice(notice);
}

}  // namespace quippet::testing
