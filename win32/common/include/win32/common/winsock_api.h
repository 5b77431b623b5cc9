// SocketApi on Windows Sockets 1.1, for the upgrade utility and beneath the
// client's notice-driven sockets.
#pragma once

#include "platform/socket_api.h"

namespace quippet::win32 {

// WSAStartup is the program's own business.
class WinsockApi : public virtual SocketApi {
public:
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
};

}  // namespace quippet::win32
