// SocketApi on POSIX sockets, with the select() semantics of Windows Sockets
// that the client relies on: a connect that failed shows in the exception set
// (and keeps showing), and a socket counts as writable only once connected.
#pragma once

#include <set>

#include "platform/socket_api.h"

namespace quippet::testing {

class PosixSocketApi : public virtual SocketApi {
public:
    ~PosixSocketApi() override;

    SocketHandle OpenStreamSocket() override;
    int SetNonBlocking(SocketHandle s) override;
    std::optional<std::uint32_t> InetAddr(const std::string& dotted) override;
    int Connect(SocketHandle s, std::uint32_t address, std::uint16_t port) override;
    SelectOutcome Select(SocketHandle s, SelectSet set, int timeoutSeconds) override;
    int Send(SocketHandle s, std::string_view bytes) override;
    int Receive(SocketHandle s, char* buffer, int size) override;
    int Shutdown(SocketHandle s) override;
    int Close(SocketHandle s) override;
    std::string ResolveIPv4(const std::string& name) override;

    // Sockets opened and not yet closed.
    const std::set<SocketHandle>& OpenSockets() const { return open_; }

private:
    bool ConnectFailed(SocketHandle s);

    std::set<SocketHandle> open_;
    std::set<SocketHandle> failed_;
    // Sockets a write test found connected: a later error is no failed connect.
    std::set<SocketHandle> connected_;
};

// inet_addr and the host's name look-up, as both kinds of test socket make them.
std::optional<std::uint32_t> InetAddrOnHost(const std::string& dotted);
std::string ResolveIPv4OnHost(const std::string& name);

}  // namespace quippet::testing
