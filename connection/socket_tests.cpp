#include "connection/socket_tests.h"

namespace quippet {

namespace {

std::int32_t ReadinessTest(SocketApi& sockets, SocketHandle s, SelectSet set, int timeoutSeconds) {
    // A socket left in the exception set (reported, or a failed call that
    // left the set untouched) counts as -1.
    if (sockets.Select(s, SelectSet::Exception, timeoutSeconds).inSet) {
        return -1;
    }
    return sockets.Select(s, set, timeoutSeconds).result;
}

}  // namespace

std::int32_t WritableTest(SocketApi& sockets, SocketHandle s, int timeoutSeconds) {
    return ReadinessTest(sockets, s, SelectSet::Write, timeoutSeconds);
}

std::int32_t ReadableTest(SocketApi& sockets, SocketHandle s) {
    return ReadinessTest(sockets, s, SelectSet::Read, 0);
}

std::int32_t SendWhenWritable(SocketApi& sockets, SocketHandle s, std::string_view bytes) {
    return WritableTest(sockets, s, 0) != 0 ? sockets.Send(s, bytes) : 0;
}

}  // namespace quippet
