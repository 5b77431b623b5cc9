// The real chat server, listening on an ephemeral loopback port and running
// on a thread of its own, with its log kept for tests to wait on and shown
// when a test fails.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "server/chat_server.h"
#include "server/options.h"

namespace quippet::server::testing {

// The server's defaults, with writes paced a few milliseconds apart (pacing
// is at work, and tests wait little for it) and the flood limit off (tests
// send much faster than any user).
ServerOptions QuickOptions();

class RunningServer {
public:
    // The options' listen address and port are replaced by 127.0.0.1:0.
    // Throws what ChatServer throws when it cannot start.
    explicit RunningServer(ServerOptions options = QuickOptions());
    ~RunningServer();

    std::uint16_t Port() const { return port_; }
    // The TLS listener's, when the options ask for one (on 127.0.0.1 too).
    std::uint16_t TlsPort() const { return tlsPort_; }

    // What SIGHUP does to the program.
    void Reload();

    // Waits until a log line holds `text`, and returns that line.
    std::string WaitForLog(std::string_view text);
    // The log lines so far that hold `text`.
    std::vector<std::string> LogLinesHolding(std::string_view text);

private:
    // To be called holding the mutex.
    std::vector<std::string> LinesHolding(std::string_view text) const;

    asio::io_context io_{1};
    std::unique_ptr<ChatServer> server_;
    std::uint16_t port_ = 0;
    std::uint16_t tlsPort_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable logged_;
    std::vector<std::string> log_;
};

}  // namespace quippet::server::testing
