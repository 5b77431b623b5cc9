// The server's settings, from its command line and its config file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/flood_limit.h"
#include "server/text_file.h"

namespace quippet::server {

// The rules of the room itself.
struct RoomRules {
    std::size_t historyLines = 100;
    // Connections at once, logged in or not. Those not logged in make room
    // for newcomers oldest first, so under a churn of idle connections each
    // keeps its place for maxClients (less the users) divided by the new
    // connections a second: over 30 s at 100 a second.
    std::size_t maxClients = 4096;
    // Connections from one address that have not logged in yet.
    std::size_t maxPerAddress = 16;
    FloodLimit flood;
    // The users list shows "-" for each user's address.
    bool hideAddresses = false;
};

// TCP keep-alive: how long a silent connection waits for its first probe, the
// time between probes, and the unanswered probes that end it.
struct KeepAliveTimes {
    std::chrono::seconds idle{60};
    std::chrono::seconds interval{10};
    int probes = 3;
};

// An address and a port to listen on.
struct ListenAt {
    std::string address;
    std::uint16_t port = 0;  // 0 lets the system choose
    bool operator==(const ListenAt&) const = default;
};

// The TLS listener's port when only the plain listener's address is given.
inline constexpr std::uint16_t kDefaultTlsPort = 54538;

struct ServerOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 54537;  // 0 lets the system choose
    RoomRules room;
    std::chrono::milliseconds loginTimeout{60'000};
    std::chrono::milliseconds idleTimeout{15 * 60'000};
    // The least time between two writes to one connection, so that texts
    // reach a client polling its socket in separate receives; 0 writes at once.
    std::chrono::milliseconds pacing{200};
    KeepAliveTimes keepAlive;
    // The operator's files; an empty path names none.
    std::string banFile;
    std::string motdFile;
    std::string historyFile;
    // The config file the settings were read from, "" for none.
    std::string configFile;
    // A TLS listener beside the plain one, with this certificate (chain) and
    // key in PEM files; none while they are "" (and none in a build without
    // TLS). Without tlsListen, it listens on the plain address, port 54538.
    std::string tlsCert;
    std::string tlsKey;
    std::optional<ListenAt> tlsListen;
    // How long a TLS connection may take over its handshake.
    std::chrono::milliseconds tlsHandshakeTimeout{10'000};

    bool Tls() const { return !tlsCert.empty(); }
    ListenAt TlsListenAt() const {
        return tlsListen.value_or(ListenAt{listenAddress, kDefaultTlsPort});
    }
};

struct HelpRequested {};
struct VersionRequested {};

// "--print-key-pin": the certificate whose key's pin to print.
struct KeyPinRequested {
    std::string certificate;
};

// "--check": the settings as far as they could be taken, and every problem
// with them.
struct CheckRequested {
    ServerOptions options;
    std::vector<std::string> problems;
};

struct CommandLineError {
    std::string message;
};

using CommandLine = std::variant<ServerOptions, HelpRequested, VersionRequested, CheckRequested,
                                 KeyPinRequested, CommandLineError>;

// Reads a config file.
using ConfigReader = std::function<std::variant<std::string, FileError>(const std::string& path)>;

// The arguments after the program name. Options take their value as the next
// argument or after "=" (a flag, such as --hide-addresses, takes none);
// "--config FILE" reads settings from FILE first, so that the command line
// wins over it. Without --check, the first problem is the error.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments,
                             const ConfigReader& readConfig);

// The names of the settings (as a config file gives them) whose values
// differ.
std::vector<std::string_view> ChangedSettings(const ServerOptions& before,
                                              const ServerOptions& after);
// Whether a running server takes a change of the setting only at its next
// start.
bool NeedsRestart(std::string_view setting);

std::string UsageText();

}  // namespace quippet::server
