/*
 * Asks the socket layer about readiness: the write test passes on the caller's timeout, the read
 * test passes zero.
 */
#include "connection/socket_readiness.h"

namespace quippet {

std::int32_t WritableTest(SocketApi& sockets, SocketHandle s, int timeoutSeconds) {
    return sockets.Readiness(s, SelectSet::Write, timeoutSeconds);
}

std::int32_t ReadableTest(SocketApi& sockets, SocketHandle s) {
    return sockets.Readiness(s, SelectSet::Read, 0);
}

}  // namespace quippet
