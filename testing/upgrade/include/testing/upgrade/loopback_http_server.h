// A web server of the test's own on 127.0.0.1, run on the test's thread: the
// test front end services it before each timer of the utility fires on its
// virtual clock, so what the utility receives, and when, follows the virtual
// clock alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quippet::testing {

class LoopbackHttpServer {
public:
    // Bytes written once the virtual clock has passed `afterMs` since the
    // request arrived.
    struct Chunk {
        std::uint32_t afterMs = 0;
        std::string bytes;
    };

    // Listens on a port of the system's choice; answers nothing until told.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }

    // How every connection is answered: the chunks, then the end of the
    // connection when `closeAfter`, else the connection is held open.
    void Answer(std::vector<Chunk> chunks, bool closeAfter = true);
    void Answer(const std::string& reply) { Answer({{0, reply}}); }

    // Accepts waiting connections, reads their requests, writes what is due at
    // virtual time `now`, and waits until the peer has what was written.
    void Service(std::uint32_t now);

    // Every request received, byte for byte.
    std::vector<std::string> requests() const;
    int connections() const { return static_cast<int>(connections_.size()); }

    // A loopback port on which nothing listens.
    static std::uint16_t UnusedPort();

private:
    struct Connection {
        int fd = -1;
        std::string request;
        bool requestComplete = false;
        std::uint32_t requestAt = 0;
        std::size_t chunk = 0;
        std::size_t written = 0;  // of the current chunk
        bool ended = false;
    };

    void ReadRequest(Connection& c, std::uint32_t now);
    void WriteDue(Connection& c, std::uint32_t now);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Chunk> chunks_;
    bool closeAfter_ = true;
    std::vector<Connection> connections_;
};

}  // namespace quippet::testing
