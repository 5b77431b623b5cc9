/*
 * Asks a socket's readiness through SocketApi without touching its data, and sends only after a
 * write test that does not wait.
 */
#include "connection/socket_tests.h"

namespace quippet {

std::int32_t WritableTest(SocketApi& sockets, SocketHandle s, int timeoutSeconds) {
    return sockets.Readiness(s, SelectSet::Write, timeoutSeconds);
}

std::int32_t ReadableTest(SocketApi& sockets, SocketHandle s) {
    return sockets.Readiness(s, SelectSet::Read, 0);
}

// A result of 0 can mean that Send was never called.
std::int32_t SendWhenWritable(SocketApi& sockets, SocketHandle s, std::string_view bytes) {
    return WritableTest(sockets, s, 0) != 0 ? sockets.Send(s, bytes) : 0;
}

}  // namespace quippet
