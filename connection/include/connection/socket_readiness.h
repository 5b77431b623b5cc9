// The two readiness tests the polled stream relies on.
#pragma once

#include <cstdint>

#include "platform/socket_api.h"

namespace quippet {

// 1 when the socket can take a send, 0 when not yet, -1 when it failed (a
// socket left in the exception set counts as failed).
std::int32_t WritableTest(SocketApi& sockets, SocketHandle s, int timeoutSeconds);
// 1 when a receive would not block (data or the end of the connection), 0
// when not, -1 when the socket failed; never waits.
std::int32_t ReadableTest(SocketApi& sockets, SocketHandle s);

}  // namespace quippet
