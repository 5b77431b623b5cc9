// TCP keep-alive on a connection, so that one whose peer has vanished
// without closing (its network gone, its machine asleep) ends.
#pragma once

#include <asio.hpp>

#include "server/options.h"

namespace quippet::server {

// Turns keep-alive on with the given times where the system lets a program
// set them; otherwise with the system's own.
void KeepConnectionAlive(asio::ip::tcp::socket::native_handle_type socket,
                         const KeepAliveTimes& times);

}  // namespace quippet::server
