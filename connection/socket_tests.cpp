// The two readiness tests every network step relies on.
#include "window/client.h"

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

std::int32_t Client::WritableTest(SocketHandle s, int timeoutSeconds) {
    return ReadinessTest(sockets_, s, SelectSet::Write, timeoutSeconds);
}

std::int32_t Client::ReadableTest(SocketHandle s) {
    return ReadinessTest(sockets_, s, SelectSet::Read, 0);
}

}  // namespace quippet
