/*
 * Sets the keep-alive times on one open socket through the system's own calls. Windows takes all
 * of them in one structure, in milliseconds; elsewhere each is a socket option in whole seconds,
 * set only where the headers define it. Results are not looked at, so the caller is not told when
 * the system refuses a setting.
 */
#include "server/keep_alive.h"

#if defined(_WIN32)
#include <mstcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace quippet::server {

namespace {

#if defined(_WIN32)
// Windows sends ten probes and lets no program change that: they come as
// much closer together, so that a vanished peer is found as soon.
constexpr int kWindowsProbes = 10;
#endif

}  // namespace

void KeepConnectionAlive(asio::ip::tcp::socket::native_handle_type socket,
                         const KeepAliveTimes& times) {
#if defined(_WIN32)
    const auto milliseconds = [](std::chrono::seconds s) {
        return static_cast<ULONG>(std::chrono::milliseconds(s).count());
    };
    tcp_keepalive settings{};
    settings.onoff = 1;
    settings.keepalivetime = milliseconds(times.idle);
    // Spreads the same total wait over ten probes: 3 probes 30 seconds apart become 30000 * 3 / 10
    // = 9000 ms, which is 90 seconds either way. Multiplying first keeps the integer division from
    // losing more than a fraction of a millisecond.
    settings.keepaliveinterval =
        milliseconds(times.interval) * static_cast<ULONG>(times.probes) / kWindowsProbes;
    DWORD returned = 0;
    WSAIoctl(socket, SIO_KEEPALIVE_VALS, &settings, sizeof settings, nullptr, 0, &returned, nullptr,
             nullptr);
#else
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    // The options take an int, while a chrono count is usually wider; passing its address and size
    // directly would not match.
    const auto idle = static_cast<int>(times.idle.count());
    const auto interval = static_cast<int>(times.interval.count());
#if defined(TCP_KEEPIDLE)
    setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
#endif
#if defined(TCP_KEEPINTVL) && defined(TCP_KEEPCNT)
    setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &times.probes, sizeof times.probes);
#endif
#endif
}

}  // namespace quippet::server
