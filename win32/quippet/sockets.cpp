// The client's sockets: Winsock's calls, and its notices turned into the
// core's.
#include "win32/quippet/win32_sockets.h"

#include <algorithm>

namespace quippet::win32 {

namespace {

SOCKET Native(SocketHandle s) { return static_cast<SOCKET>(s); }

// The core's notice for one of Winsock's.
SocketNotice NoticeOf(WORD event, WORD error) {
    // Only a connect looks at the error; a close counts as Closed with or without one.
    switch (event) {
        case FD_CONNECT:
            return error == 0 ? SocketNotice::Connected : SocketNotice::ConnectFailed;
        case FD_READ:
            return SocketNotice::Readable;
        case FD_WRITE:
            return SocketNotice::Writable;
        default:
            return SocketNotice::Closed;
    }
}

}  // namespace

Win32Sockets::Win32Sockets(Win32EventLoop& loop) : loop_(loop) { loop_.SetSocketMessages(this); }

Win32Sockets::~Win32Sockets() {
    // Unhooked from the loop first, so that it no longer holds this object while the sockets
    // close.
    loop_.SetSocketMessages(nullptr);
    for (const auto& [message, opened] : opened_) {
        winsock_.Close(opened.socket);
    }
}

SocketHandle Win32Sockets::Open(SocketListener& listener) {
    const SocketHandle s = winsock_.OpenStreamSocket();
    if (s <= 0) {
        return -1;
    }
    // The socket is non-blocking from here on.
    const UINT message = nextMessage_;
    // Each socket gets its own message number, by which OnSocketMessage finds its listener.
    if (WSAAsyncSelect(Native(s), loop_.TaskWindow(), message,
                       FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        winsock_.Close(s);
        return -1;
    }
    // Steps to the next number and wraps: from kFirstSocketMessage + kSocketMessages - 1 back to
    // kFirstSocketMessage. A notice still queued for a closed socket thus misses one opened right
    // after, even if Winsock reuses the handle.
    nextMessage_ = kFirstSocketMessage + (message + 1 - kFirstSocketMessage) % kSocketMessages;
    // Only the listener's address is kept: it must live until Close.
    opened_[message] = {s, &listener};
    return s;
}

std::optional<std::uint32_t> Win32Sockets::InetAddr(const std::string& dotted) {
    return winsock_.InetAddr(dotted);
}

bool Win32Sockets::Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) {
    // WSAEWOULDBLOCK means the connect is under way; its outcome comes later as Connected or
    // ConnectFailed.
    return winsock_.Connect(s, address, port) == 0 || WSAGetLastError() == WSAEWOULDBLOCK;
}

int Win32Sockets::Send(SocketHandle s, std::string_view bytes) {
    const int sent = winsock_.Send(s, bytes);
    // A full send buffer gives 0, not an error: the bytes are still the caller's to send, once
    // Writable comes. Other failures stay negative.
    return sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK ? 0 : sent;
}

int Win32Sockets::Receive(SocketHandle s, char* buffer, int size) {
    return winsock_.Receive(s, buffer, size);
}

long Win32Sockets::BytesWaiting(SocketHandle s) {
    u_long waiting = 0;
    return ioctlsocket(Native(s), FIONREAD, &waiting) == 0 ? static_cast<long>(waiting) : -1;
}

void Win32Sockets::Shutdown(SocketHandle s) { winsock_.Shutdown(s); }

void Win32Sockets::Close(SocketHandle s) {
    const auto found = std::find_if(opened_.begin(), opened_.end(),
                                    [s](const auto& entry) { return entry.second.socket == s; });
    // A handle not in opened_ is left alone, so a second Close does nothing.
    if (found != opened_.end()) {
        opened_.erase(found);
        winsock_.Close(s);
    }
}

std::string Win32Sockets::ResolveIPv4(const std::string& name) {
    return winsock_.ResolveIPv4(name);
}

void Win32Sockets::OnSocketMessage(UINT message, WPARAM socket, LPARAM notice) {
    const auto found = opened_.find(message);
    if (found == opened_.end() || Native(found->second.socket) != static_cast<SOCKET>(socket)) {
        return;  // a socket closed since
    }
    // The listener may Close this socket during the call, which erases the entry: found must not
    // be used afterwards.
    found->second.listener->OnSocketNotice(
        NoticeOf(WSAGETSELECTEVENT(notice), WSAGETSELECTERROR(notice)));
}

}  // namespace quippet::win32
