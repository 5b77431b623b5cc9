// The network of a platform with sockets: polled streams over its SocketApi,
// on its scheduler, and its name look-up.
#pragma once

#include "connection/network.h"
#include "platform/scheduler.h"
#include "platform/socket_api.h"

namespace quippet {

class SocketNetwork : public Network {
public:
    SocketNetwork(Scheduler& scheduler, SocketApi& sockets)
        : scheduler_(scheduler), sockets_(sockets) {}

    std::unique_ptr<Transport> NewTransport(TransportEvents& events) override;
    std::string ResolveIPv4(const std::string& name) override;

private:
    Scheduler& scheduler_;
    SocketApi& sockets_;
};

}  // namespace quippet
