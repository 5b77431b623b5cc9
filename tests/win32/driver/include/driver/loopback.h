// A TCP peer on the loopback interface for a program under test to talk to: it listens
// on a free port of 127.0.0.1, accepts the program's connection, shows every byte the
// program sent and sends the bytes a test chooses, standing in for a server.
#pragma once

#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "driver/wait.h"

namespace quippet::driver {

class LoopbackConnection {
public:
    explicit LoopbackConnection(SOCKET socket) : socket_(socket) {}
    LoopbackConnection(LoopbackConnection&& other) noexcept;
    LoopbackConnection& operator=(LoopbackConnection&& other) noexcept;
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;
    ~LoopbackConnection();

    // Everything received so far, in order, and not yet cleared.
    const std::string& Received() const { return received_; }
    void ClearReceived() { received_.clear(); }

    // Receives until `done(Received())` holds; false if it does not by `timeout` or the
    // peer closes first.
    bool WaitForReceived(const std::function<bool(const std::string&)>& done,
                         std::chrono::milliseconds timeout = kDefaultTimeout);
    // Receives until Received() is exactly `expected`; false on more, other or too few bytes.
    bool WaitForExactly(std::string_view expected,
                        std::chrono::milliseconds timeout = kDefaultTimeout);
    // Receives until the program closes its end; true when it did by `timeout`.
    bool WaitForClose(std::chrono::milliseconds timeout = kDefaultTimeout);

    // Sends all of `bytes` in one send.
    bool Send(std::string_view bytes) const;
    // Closes this end; the program sees the connection drop.
    void Close();
    bool Open() const { return socket_ != INVALID_SOCKET; }

private:
    // Reads what is waiting, waiting at most `wait`; false once the peer has closed.
    bool ReceiveSome(std::chrono::milliseconds wait);

    SOCKET socket_ = INVALID_SOCKET;
    std::string received_;
    bool peerClosed_ = false;
};

// A connection of the test's own to 127.0.0.1:`port`, e.g. a second user of a chat
// server; nothing when the port refuses.
std::optional<LoopbackConnection> ConnectLoopback(std::uint16_t port);

class LoopbackListener {
public:
    // Listens on 127.0.0.1 at a free port (or at `port`). Throws when it cannot.
    explicit LoopbackListener(std::uint16_t port = 0);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::uint16_t Port() const { return port_; }
    // The next incoming connection, or nothing when none arrives by `timeout`.
    std::optional<LoopbackConnection> Accept(std::chrono::milliseconds timeout = kDefaultTimeout);

private:
    SOCKET socket_ = INVALID_SOCKET;
    std::uint16_t port_ = 0;
};

}  // namespace quippet::driver
