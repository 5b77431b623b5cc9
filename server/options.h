// The server's command line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace quippet::server {

struct ServerOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 54537;  // 0 lets the system choose
    std::size_t historyLines = 100;
    std::size_t maxClients = 256;
    std::chrono::milliseconds loginTimeout{60'000};
    std::chrono::milliseconds idleTimeout{15 * 60'000};
    // The least time between two writes to one connection, so that texts
    // reach a client polling its socket in separate receives; 0 writes at once.
    std::chrono::milliseconds pacing{200};
};

struct HelpRequested {};

struct CommandLineError {
    std::string message;
};

using CommandLine = std::variant<ServerOptions, HelpRequested, CommandLineError>;

// The arguments after the program name. Options take their value as the next
// argument or after "=".
CommandLine ParseCommandLine(std::span<const std::string_view> arguments);

std::string UsageText();

}  // namespace quippet::server
