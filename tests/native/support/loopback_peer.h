// The other end of the client's connection in a test: a listener on
// 127.0.0.1 that accepts one connection and shows what arrived.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quippet::testing {

class LoopbackPeer {
public:
    LoopbackPeer();  // listens on an ephemeral port
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t Port() const { return port_; }
    // Accepts the waiting connection, if any; true once connected.
    bool Accept();
    // Everything received so far (reads what is waiting, never blocks).
    const std::string& Received();
    void Send(std::string_view bytes);
    // Closes the accepted connection (the client sees the server drop it).
    void CloseConnection();
    // Stops listening: a later connect is refused.
    void StopListening();

private:
    int listener_ = -1;
    int connection_ = -1;
    std::uint16_t port_ = 0;
    std::string received_;
};

// A port on which nothing listens.
std::uint16_t RefusedPort();

}  // namespace quippet::testing
