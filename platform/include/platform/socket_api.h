// The sockets of the upgrade utility, as the Windows Sockets 1.1 calls it
// makes (the client's own are NoticeSockets). The Win32 front ends map it
// onto Winsock; the tests onto POSIX sockets with Winsock's select()
// semantics (a failed connect shows in the exception set). A pure interface:
// testing/null_platform.h has one whose every call fails, for test doubles to
// start from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quippet {

// 0 means "no socket"; a value greater than 0 is an open socket.
using SocketHandle = std::int64_t;

enum class SelectSet { Read, Write, Exception };

struct SelectOutcome {
    int result = 0;      // select()'s return value: 1 ready, 0 not ready, -1 error
    bool inSet = false;  // the socket is still in the set afterwards
};

class SocketApi {
public:
    virtual ~SocketApi() = default;

    // A new IPv4 stream socket (protocol 0); -1 when none can be made.
    virtual SocketHandle OpenStreamSocket() = 0;
    // ioctlsocket(FIONBIO = 1); 0 on success.
    virtual int SetNonBlocking(SocketHandle s) = 0;
    // inet_addr: the address in network byte order, or nothing for a text
    // that is not a dotted IPv4 address.
    virtual std::optional<std::uint32_t> InetAddr(const std::string& dotted) = 0;
    // connect() to an IPv4 address (network order) and a port (host order).
    virtual int Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) = 0;
    // select() on one set holding only this socket.
    virtual SelectOutcome Select(SocketHandle s, SelectSet set, int timeoutSeconds) = 0;
    // send() with no flags: the byte count, or -1.
    virtual int Send(SocketHandle s, std::string_view bytes) = 0;
    // recv() with no flags: the byte count, 0 on a closed connection, or -1.
    virtual int Receive(SocketHandle s, char* buffer, int size) = 0;
    // shutdown() of both directions.
    virtual int Shutdown(SocketHandle s) = 0;
    virtual int Close(SocketHandle s) = 0;
    // gethostbyname + inet_ntoa: the dotted text of the first IPv4 address,
    // or empty when the name does not resolve to IPv4. It waits for a name
    // server, so callers make it off the GUI thread; any thread may.
    virtual std::string ResolveIPv4(const std::string& name) = 0;
};

}  // namespace quippet
