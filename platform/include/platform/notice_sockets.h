// The client's sockets: non-blocking IPv4 streams whose changes the system
// announces (the connect done or failed, data waiting, room to write again,
// the peer's close), so nothing tests a socket that has nothing to say. The
// Win32 front end maps it onto Winsock's notice messages on its event loop;
// the test front end onto loopback sockets on the virtual clock. A pure
// interface: testing/null_platform.h has one whose every call fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/socket_api.h"

namespace quippet {

enum class SocketNotice {
    Connected,      // the connect completed
    ConnectFailed,  // the connect ended without a connection
    Readable,       // data waits; told again only after the next Receive
    Writable,       // a Send that could take nothing can now; told once per such Send
    Closed,         // the peer closed or reset the connection; what waits is still there
};

// Hears a socket's notices, on the GUI thread, from the message loop.
class SocketListener {
public:
    virtual ~SocketListener() = default;
    virtual void OnSocketNotice(SocketNotice notice) = 0;
};

class NoticeSockets {
public:
    virtual ~NoticeSockets() = default;

    // A new non-blocking IPv4 stream socket whose notices go to `listener`
    // until it is closed; 0 or less when none can be made.
    virtual SocketHandle Open(SocketListener& listener) = 0;
    // inet_addr: the address in network byte order, or nothing for a text
    // that is not a dotted IPv4 address.
    virtual std::optional<std::uint32_t> InetAddr(const std::string& dotted) = 0;
    // Starts connecting to an IPv4 address (network order) and a port (host
    // order); Connected or ConnectFailed follows. False when it failed at once.
    virtual bool Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) = 0;
    // send() of the bytes: the count sent, 0 when the socket can take nothing
    // now (Writable follows once it can), -1 on failure.
    virtual int Send(SocketHandle s, std::string_view bytes) = 0;
    // recv(): the count received, 0 once the peer has closed and nothing
    // waits, -1 on failure or when nothing waits yet.
    virtual int Receive(SocketHandle s, char* buffer, int size) = 0;
    // The bytes waiting to be received; -1 on failure.
    virtual long BytesWaiting(SocketHandle s) = 0;
    // shutdown() of both directions.
    virtual void Shutdown(SocketHandle s) = 0;
    // Closes the socket; no notice of it is heard after this.
    virtual void Close(SocketHandle s) = 0;
    // gethostbyname + inet_ntoa: the dotted text of the first IPv4 address,
    // or empty when the name does not resolve to IPv4. It waits for a name
    // server, so callers make it off the GUI thread; any thread may.
    virtual std::string ResolveIPv4(const std::string& name) = 0;
};

}  // namespace quippet
