/*
 * Hands socket operations to Winsock, converting handles, addresses and the shape of some results.
 * No state is kept here: the caller holds the handle from OpenStreamSocket until it passes it to
 * Close. Codes such as SOCKET_ERROR go back as Winsock gave them, with the reason left in
 * WSAGetLastError.
 */
#include "win32/common/winsock_api.h"

#include <winsock2.h>

namespace quippet::win32 {

namespace {

SOCKET Native(SocketHandle s) { return static_cast<SOCKET>(s); }

}  // namespace

SocketHandle WinsockApi::OpenStreamSocket() {
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    return s == INVALID_SOCKET ? -1 : static_cast<SocketHandle>(s);
}

int WinsockApi::SetNonBlocking(SocketHandle s) {
    u_long on = 1;
    return ::ioctlsocket(Native(s), FIONBIO, &on);
}

std::optional<std::uint32_t> WinsockApi::InetAddr(const std::string& dotted) {
    const unsigned long address = ::inet_addr(dotted.c_str());
    // inet_addr cannot tell 255.255.255.255 from a failure; neither can the
    // callers, which treat both as "no address".
    if (address == INADDR_NONE) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(address);
}

int WinsockApi::Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // The port is turned to network byte order here, while the address must already be in it, as
    // InetAddr returns it: port 80 becomes the bytes 0x00 0x50.
    target.sin_port = ::htons(port);
    target.sin_addr.s_addr = address;
    return ::connect(Native(s), reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

SelectOutcome WinsockApi::Select(SocketHandle s, SelectSet set, int timeoutSeconds) {
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(Native(s), &fds);
    timeval timeout{timeoutSeconds, 0};
    fd_set* read = set == SelectSet::Read ? &fds : nullptr;
    fd_set* write = set == SelectSet::Write ? &fds : nullptr;
    fd_set* except = set == SelectSet::Exception ? &fds : nullptr;
    // Winsock ignores the first argument. After a timeout the set is empty, so the result is 0 and
    // the flag false; a timeout of 0 seconds only polls.
    const int result = ::select(0, read, write, except, &timeout);
    return {result, FD_ISSET(Native(s), &fds) != 0};
}

int WinsockApi::Send(SocketHandle s, std::string_view bytes) {
    return ::send(Native(s), bytes.data(), static_cast<int>(bytes.size()), 0);
}

int WinsockApi::Receive(SocketHandle s, char* buffer, int size) {
    return ::recv(Native(s), buffer, size, 0);
}

int WinsockApi::Shutdown(SocketHandle s) { return ::shutdown(Native(s), SD_BOTH); }

int WinsockApi::Close(SocketHandle s) { return ::closesocket(Native(s)); }

std::string WinsockApi::ResolveIPv4(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    // Blocks the calling thread until the lookup ends. The hostent belongs to Winsock, so the
    // first address is copied out and returned as text.
    const hostent* host = ::gethostbyname(name.c_str());
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list[0] == nullptr) {
        return {};
    }
    in_addr first;
    first.s_addr = *reinterpret_cast<const u_long*>(host->h_addr_list[0]);
    return ::inet_ntoa(first);
}

}  // namespace quippet::win32
