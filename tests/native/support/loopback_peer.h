// The other end of the client's connection in a test: a listener on
// 127.0.0.1 that accepts one connection and shows what arrived.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quippet::testing {

// The server's end of the client's connection, plain or TLS.
class ServerEnd {
public:
    virtual ~ServerEnd() = default;
    virtual std::uint16_t Port() const = 0;
    // Accepts the waiting connection, if any; true once connected.
    virtual bool Accept() = 0;
    // Everything received so far (reads what is waiting, never blocks).
    virtual const std::string& Received() = 0;
    virtual void Send(std::string_view bytes) = 0;
    // Closes the accepted connection (the client sees the server drop it).
    virtual void CloseConnection() = 0;
    // Stops listening: a later connect is refused.
    virtual void StopListening() = 0;
};

class LoopbackPeer : public ServerEnd {
public:
    LoopbackPeer();  // listens on an ephemeral port
    ~LoopbackPeer() override;
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t Port() const override { return port_; }
    bool Accept() override;
    const std::string& Received() override;
    void Send(std::string_view bytes) override;
    void CloseConnection() override;
    void StopListening() override;

private:
    int listener_ = -1;
    int connection_ = -1;
    std::uint16_t port_ = 0;
    std::string received_;
};

// A port on which nothing listens.
std::uint16_t RefusedPort();

// A listener on 127.0.0.1 at `port` (a free one for 0), not blocking; the
// port it has. Throws when it cannot listen.
int ListenOnLoopback(std::uint16_t& port);

}  // namespace quippet::testing
