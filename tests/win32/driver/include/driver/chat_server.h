// The Win32 build of the reference chat server, run under Wine as a child of the test on
// a free loopback port, for end-to-end tests that need a real server to talk to.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/program.h"
#include "driver/wait.h"

namespace quippet::driver {

inline constexpr std::string_view kServerProgram = "quippet-server.exe";

class ChatServer {
public:
    // Starts the server from the build output folder on 127.0.0.1 at a port the system
    // chooses, with `arguments` added to its command line (e.g. "--history 5"), and waits
    // until it listens. Throws when it does not.
    explicit ChatServer(std::string_view arguments = {});

    std::uint16_t Port() const { return port_; }
    // The server's log so far, one line per event.
    std::string Log() const { return program_.Output().Text(); }
    // Waits until the log holds `text`.
    bool WaitForLog(std::string_view text,
                    std::chrono::milliseconds timeout = kDefaultTimeout) const;
    Program& Process() { return program_; }

private:
    Program program_;
    std::uint16_t port_ = 0;
};

}  // namespace quippet::driver
