#include "server/options.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace quippet::server {

namespace {

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "ADDR:PORT", with an IPv6 address in brackets: "[::1]:54537".
std::optional<std::string> SetListen(ServerOptions& options, std::string_view value) {
    const auto colon = value.rfind(':');
    if (colon == value.npos || colon == 0) {
        return "--listen needs ADDR:PORT";
    }
    std::string_view address = value.substr(0, colon);
    if (address.starts_with('[') && address.ends_with(']')) {
        address = address.substr(1, address.size() - 2);
    }
    const auto port = ParseNumber<std::uint16_t>(value.substr(colon + 1));
    if (address.empty() || !port) {
        return "--listen needs ADDR:PORT with a port from 0 to 65535";
    }
    options.listenAddress = address;
    options.listenPort = *port;
    return std::nullopt;
}

std::optional<std::string> SetCount(std::size_t& target, std::string_view name,
                                    std::string_view value, std::size_t least) {
    const auto count = ParseNumber<std::size_t>(value);
    if (!count || *count < least) {
        return std::string(name) + " needs a whole number of at least " + std::to_string(least);
    }
    target = *count;
    return std::nullopt;
}

struct SecondsRange {
    double least;
    double most;
    std::string_view text;  // as the error names it
};

constexpr SecondsRange kTimeoutRange{0.001, 365.0 * 24 * 3600, "from 0.001 to one year"};
// At most 1 s, so that a closing connection collects its last texts in time.
constexpr SecondsRange kPacingRange{0, 1, "from 0 to 1"};

std::optional<std::string> SetSeconds(std::chrono::milliseconds& target, std::string_view name,
                                      std::string_view value, const SecondsRange& range) {
    const auto seconds = ParseNumber<double>(value);
    if (!seconds || !(*seconds >= range.least && *seconds <= range.most)) {
        return std::string(name) + " needs a number of seconds " + std::string(range.text);
    }
    target = std::chrono::milliseconds(std::llround(*seconds * 1000));
    return std::nullopt;
}

std::optional<std::string> SetOption(ServerOptions& options, std::string_view name,
                                     std::string_view value) {
    if (name == "--listen") {
        return SetListen(options, value);
    }
    if (name == "--history") {
        return SetCount(options.historyLines, name, value, 0);
    }
    if (name == "--max-clients") {
        return SetCount(options.maxClients, name, value, 1);
    }
    if (name == "--login-timeout") {
        return SetSeconds(options.loginTimeout, name, value, kTimeoutRange);
    }
    if (name == "--idle-timeout") {
        return SetSeconds(options.idleTimeout, name, value, kTimeoutRange);
    }
    if (name == "--pacing") {
        return SetSeconds(options.pacing, name, value, kPacingRange);
    }
    return "unknown option " + std::string(name);
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
    ServerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        if (name == "--help" || name == "-h") {
            return HelpRequested{};
        }
        std::string_view value;
        if (const auto equals = name.find('='); equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (i + 1 < arguments.size() && name.starts_with("--")) {
            value = arguments[++i];
        } else {
            return CommandLineError{name.starts_with("--") ? std::string(name) + " needs a value"
                                                           : "unknown option " + std::string(name)};
        }
        if (auto error = SetOption(options, name, value)) {
            return CommandLineError{std::move(*error)};
        }
    }
    return options;
}

std::string UsageText() {
    return R"(Usage: quippet-server [OPTION]...
The quippet chat server: relays every chat line to every logged-in user, keeps
the user list, a history for newcomers and the users' away messages.

  --listen ADDR:PORT   address and port to listen on (default 127.0.0.1:54537;
                       0.0.0.0:54537 opens it to the network, [::]:54537 for
                       IPv6 too; port 0 lets the system choose, and the log
                       names the port taken)
  --history N          chat lines shown to a newcomer (default 100; as many of
                       them as fit in one text of 8182 bytes)
  --max-clients N      connections served at once (default 256)
  --login-timeout S    seconds a new connection has to log in (default 60)
  --idle-timeout S     seconds a logged-in connection may stay silent
                       (default 900, three keep-alive intervals)
  --pacing S           least seconds between two writes to one client (default
                       0.2; 0 writes at once): a client reads one block per
                       poll, so texts written closer than its poll interval
                       would show as one line; set it above the client's poll
                       delay
  -h, --help           show this help and exit

Timeouts take fractions (0.5). The log goes to stderr, one line per connect,
login, refusal, departure and error. SIGINT or SIGTERM stops the server.
)";
}

}  // namespace quippet::server
