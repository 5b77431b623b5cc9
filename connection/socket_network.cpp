/*
 * Makes each new connection a NoticeTransport built on this object's scheduler and sockets, and
 * passes name lookups to those same sockets.
 */
#include "connection/socket_network.h"

#include "connection/notice_transport.h"

namespace quippet {

std::unique_ptr<Transport> SocketNetwork::NewTransport(TransportEvents& events) {
    return std::make_unique<NoticeTransport>(scheduler_, sockets_, events);
}

std::string SocketNetwork::ResolveIPv4(const std::string& name) {
    return sockets_.ResolveIPv4(name);
}

}  // namespace quippet
