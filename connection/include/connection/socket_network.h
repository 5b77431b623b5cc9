// The network of a platform with sockets: streams on its notice-driven
// sockets, on its scheduler, and its name look-up.
#pragma once

#include "connection/network.h"
#include "platform/notice_sockets.h"
#include "platform/scheduler.h"

namespace quippet {

class SocketNetwork : public Network {
public:
    SocketNetwork(Scheduler& scheduler, NoticeSockets& sockets)
        : scheduler_(scheduler), sockets_(sockets) {}

    std::unique_ptr<Transport> NewTransport(TransportEvents& events) override;
    std::string ResolveIPv4(const std::string& name) override;

private:
    Scheduler& scheduler_;
    NoticeSockets& sockets_;
};

}  // namespace quippet
