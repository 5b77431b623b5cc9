/*
 * Picks the transport for each connection: a plain one when tls_ is unset, otherwise TLS running
 * over a plain one.
 */
#include "connection/tls_network.h"

#include "connection/tls_transport.h"

namespace quippet {

std::unique_ptr<Transport> TlsNetwork::NewTransport(TransportEvents& events) {
    if (!tls_) {
        return plain_.NewTransport(events);
    }
    return std::make_unique<TlsTransport>(scheduler_, plain_, engine_, keys_, events);
}

}  // namespace quippet
