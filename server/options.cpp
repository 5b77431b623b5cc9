/*
 * Turns the command line and the optional config file into ServerOptions, a request such as help
 * or a check, or an error. One table, kSettings, serves both sources: each entry holds a name, a
 * function that parses and stores the value, and one that compares two sets of options.
 * ParseCommandLine collects the options first, applies the config file, then the collected options
 * over it, and last checks what the settings say together. ChangedSettings and NeedsRestart use
 * the same table to tell what differs between two sets of options and which changes have to wait
 * for a restart.
 */
#include "server/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "common/name_value_lines.h"
#include "server/shown_line.h"

namespace quippet::server {

namespace {

// Takes the text only if all of it is one number that fits the type. "5x", "" and " 5" fail, and
// so does "-1" for an unsigned type, as from_chars reads no minus sign there.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A setting's problem, or nothing when the value was taken. `name` is the
// setting as the user wrote it: "--history" or "history".
using Problem = std::optional<std::string>;

// "ADDR:PORT", with an IPv6 address in brackets: "[::1]:54537".
Problem SetListenAt(ListenAt& target, std::string_view name, std::string_view value) {
    // The last colon divides address and port, as an IPv6 address has colons of its own:
    // "[::1]:54537" gives "[::1]" and "54537", and the brackets are then taken off.
    const auto colon = value.rfind(':');
    if (colon == value.npos || colon == 0) {
        return std::string(name) + " needs ADDR:PORT";
    }
    std::string_view address = value.substr(0, colon);
    if (address.starts_with('[') && address.ends_with(']')) {
        address = address.substr(1, address.size() - 2);
    }
    // Parsing as a 16-bit number is the range check: 65535 fits, 65536 does not. "[]:80" fails in
    // the test below because nothing is left between the brackets.
    const auto port = ParseNumber<std::uint16_t>(value.substr(colon + 1));
    if (address.empty() || !port) {
        return std::string(name) + " needs ADDR:PORT with a port from 0 to 65535";
    }
    target = {std::string(address), *port};
    return std::nullopt;
}

Problem SetListen(ServerOptions& options, std::string_view name, std::string_view value) {
    // Parsed into a local first, so that a bad value leaves both the address and the port as they
    // were.
    ListenAt at;
    auto problem = SetListenAt(at, name, value);
    if (!problem) {
        options.listenAddress = at.address;
        options.listenPort = at.port;
    }
    return problem;
}

#if defined(QUIPPET_TLS)
// With TLS built in there is nothing to object to, and the callers go on to read the value.
Problem WithTls(std::string_view /*name*/) { return std::nullopt; }
#else
// The TLS setters and --print-key-pin ask this first, so a TLS setting is refused in this build
// whatever its value, rather than taken and then not served.
Problem WithTls(std::string_view name) {
    return std::string(name) +
           ": this Windows build of quippet-server has no TLS (no OpenSSL is packaged for "
           "its compiler); leave the TLS settings out, or run the Linux server for TLS";
}
#endif

Problem SetTlsListen(ServerOptions& options, std::string_view name, std::string_view value) {
    if (auto problem = WithTls(name)) {
        return problem;
    }
    ListenAt at;
    auto problem = SetListenAt(at, name, value);
    if (!problem) {
        options.tlsListen = at;
    }
    return problem;
}

// `least` is the smallest count allowed: 0 for the history, 1 for the two connection limits. On a
// problem the target keeps its value, as with the other setters here.
Problem SetCount(std::size_t& target, std::string_view name, std::string_view value,
                 std::size_t least) {
    const auto count = ParseNumber<std::size_t>(value);
    if (!count || *count < least) {
        return std::string(name) + " needs a whole number of at least " + std::to_string(least);
    }
    target = *count;
    return std::nullopt;
}

// Both ends belong to the range. `text` is written by hand, so it must be changed together with
// the numbers.
struct Range {
    double least;
    double most;
    std::string_view text;  // as the error names it
};

// The least value is the shortest time that is still a whole millisecond once SetSeconds has
// converted it.
constexpr Range kTimeoutRange{0.001, 365.0 * 24 * 3600, "seconds from 0.001 to one year"};
// At most 1 s, so that a closing connection collects its last texts in time.
constexpr Range kPacingRange{0, 1, "seconds from 0 to 1"};
constexpr Range kRateRange{0, 1e9, "from 0 to 1000000000"};
// Unlike the two rates, the burst may not be 0.
constexpr Range kBurstRange{1, 1e9, "from 1 to 1000000000"};

Problem SetNumber(double& target, std::string_view name, std::string_view value,
                  const Range& range) {
    const auto number = ParseNumber<double>(value);
    // Written as "not inside" rather than "outside" because from_chars accepts "nan": comparisons
    // with it are false, so this form refuses it where "below least or above most" would let it
    // through.
    if (!number || !(*number >= range.least && *number <= range.most)) {
        return std::string(name) + " needs a number " + std::string(range.text);
    }
    target = *number;
    return std::nullopt;
}

Problem SetSeconds(std::chrono::milliseconds& target, std::string_view name, std::string_view value,
                   const Range& range) {
    double seconds = 0;
    auto problem = SetNumber(seconds, name, value, range);
    if (!problem) {
        // Rounded to the nearest millisecond, not cut off: "0.2" becomes 200 ms, and "0.0004" as
        // pacing becomes 0 ms, which is the same as no pacing.
        target = std::chrono::milliseconds(std::llround(seconds * 1000));
    }
    return problem;
}

// An empty name is refused because an empty path in the options means "not set"; "--ban-file="
// would otherwise silently turn the file off. Whether the file exists is not looked at here.
Problem SetPath(std::string& target, std::string_view name, std::string_view value) {
    if (value.empty()) {
        return std::string(name) + " needs a file name";
    }
    target = value;
    return std::nullopt;
}

Problem SetPath(std::string& target, std::string_view name, std::string_view value);

Problem SetTlsPath(std::string& target, std::string_view name, std::string_view value) {
    if (auto problem = WithTls(name)) {
        return problem;
    }
    return SetPath(target, name, value);
}

// Just these two lower-case words are taken; "true" or "Yes" is a problem.
Problem SetYesNo(bool& target, std::string_view name, std::string_view value) {
    if (value != "yes" && value != "no") {
        return std::string(name) + " needs yes or no";
    }
    target = value == "yes";
    return std::nullopt;
}

// One row of the table below. The functions are plain pointers, which lambdas without captures
// convert to, and this lets the whole table be constexpr. A new setting needs a row there and its
// lines in UsageText.
struct Setting {
    std::string_view name;  // as in a config file; on the command line behind "--"
    // `name` is passed in rather than taken from the row, so that an error shows the spelling the
    // user typed, with dashes on the command line and without them in a config file.
    Problem (*set)(ServerOptions& options, std::string_view name, std::string_view value);
    // Whether two sets of options have the same value of it.
    bool (*same)(const ServerOptions& a, const ServerOptions& b);
    bool restart = false;  // a running server takes a change of it only when it starts again
    bool flag = false;     // on the command line alone, it means "yes"
};

// Has no dashes, unlike the constants after it, as it is compared with the name after they are cut
// off. It is not in kSettings, so a config file that names another one gets "unknown setting".
constexpr std::string_view kConfig = "config";
constexpr std::string_view kCheck = "--check";
constexpr std::string_view kPrintKeyPin = "--print-key-pin";
constexpr std::string_view kYes = "yes";
// These two name the `restart` field in the table, where a bare true or false would say little.
constexpr bool kRestart = true;
constexpr bool kRunning = false;

// Every setting of the command line and the config file.
constexpr std::array kSettings{
    Setting{"listen", SetListen,
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.listenAddress == b.listenAddress && a.listenPort == b.listenPort;
            },
            kRestart},
    Setting{"history",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetCount(o.room.historyLines, n, v, 0);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.room.historyLines == b.room.historyLines;
            },
            kRestart},
    Setting{"max-clients",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetCount(o.room.maxClients, n, v, 1);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.room.maxClients == b.room.maxClients;
            },
            kRunning},
    Setting{"max-per-address",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetCount(o.room.maxPerAddress, n, v, 1);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.room.maxPerAddress == b.room.maxPerAddress;
            },
            kRunning},
    Setting{"login-timeout",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetSeconds(o.loginTimeout, n, v, kTimeoutRange);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.loginTimeout == b.loginTimeout;
            },
            kRestart},
    Setting{"idle-timeout",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetSeconds(o.idleTimeout, n, v, kTimeoutRange);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.idleTimeout == b.idleTimeout;
            },
            kRestart},
    Setting{"pacing",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetSeconds(o.pacing, n, v, kPacingRange);
            },
            [](const ServerOptions& a, const ServerOptions& b) { return a.pacing == b.pacing; },
            kRestart},
    Setting{"rate-limit",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetNumber(o.room.flood.linesPerSecond, n, v, kRateRange);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.room.flood.linesPerSecond == b.room.flood.linesPerSecond;
            },
            kRunning},
    Setting{"rate-bytes",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetNumber(o.room.flood.bytesPerSecond, n, v, kRateRange);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.room.flood.bytesPerSecond == b.room.flood.bytesPerSecond;
            },
            kRunning},
    Setting{"rate-burst",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetNumber(o.room.flood.burstLines, n, v, kBurstRange);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.room.flood.burstLines == b.room.flood.burstLines;
            },
            kRunning},
    Setting{"hide-addresses",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                // The one flag: a bare "--hide-addresses" means yes, while "--hide-addresses=no"
                // can still undo a yes from the config file.
                return SetYesNo(o.room.hideAddresses, n, v);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.room.hideAddresses == b.room.hideAddresses;
            },
            kRunning, true},
    Setting{"ban-file",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetPath(o.banFile, n, v);
            },
            [](const ServerOptions& a, const ServerOptions& b) { return a.banFile == b.banFile; },
            kRunning},
    Setting{"motd-file",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetPath(o.motdFile, n, v);
            },
            [](const ServerOptions& a, const ServerOptions& b) { return a.motdFile == b.motdFile; },
            kRunning},
    Setting{"history-file",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetPath(o.historyFile, n, v);
            },
            [](const ServerOptions& a, const ServerOptions& b) {
                return a.historyFile == b.historyFile;
            },
            kRestart},
    Setting{"tls-cert",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetTlsPath(o.tlsCert, n, v);
            },
            [](const ServerOptions& a, const ServerOptions& b) { return a.tlsCert == b.tlsCert; },
            kRunning},
    Setting{"tls-key",
            [](ServerOptions& o, std::string_view n, std::string_view v) {
                return SetTlsPath(o.tlsKey, n, v);
            },
            [](const ServerOptions& a, const ServerOptions& b) { return a.tlsKey == b.tlsKey; },
            kRunning},
    Setting{"tls-listen", SetTlsListen,
            [](const ServerOptions& a, const ServerOptions& b) {
                // Compares the listeners in effect, not the `tlsListen` field, which may be unset.
                // With TLS off in both sets they are the same; turning TLS on or off counts as a
                // change here, so it needs a restart although tls-cert and tls-key by themselves
                // do not.
                return a.Tls() == b.Tls() && (!a.Tls() || a.TlsListenAt() == b.TlsListenAt());
            },
            kRestart},
};

// What the settings say only together, each named with the config file when
// there is one (the settings may come from it).
std::vector<std::string> ProblemsTogether(const ServerOptions& options) {
    const std::string where = options.configFile.empty() ? "" : options.configFile + ": ";
    // The two differ in being empty exactly when one is given without the other.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        return {where + "tls-cert and tls-key go together: give both, or neither"};
    }
    if (options.tlsListen && !options.Tls()) {
        return {where + "tls-listen needs tls-cert and tls-key"};
    }
    return {};
}

// The pointer leads into the constant table and stays valid; null means that there is no such
// setting. Names must match exactly, in lower case.
const Setting* FindSetting(std::string_view name) {
    for (const Setting& setting : kSettings) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

// One setting of the command line: "--name value" or "--name=value".
struct Given {
    // The dashes are kept for error messages, and cut off again when the setting is looked up.
    std::string_view option;  // with its dashes
    std::string_view value;
};

// The lines of a text, split at LF.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // With "<=" the empty rest after a final LF counts as a line too: "a\n" gives "a" and "", and
    // an empty text gives one empty line. Once no LF is left, `end` is the size and `start` passes
    // it, which ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const auto end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The settings of a config file, each good line taken; every problem names
// the file, the line's number and what the line holds.
std::vector<std::string> ApplyConfig(ServerOptions& options, const std::string& path,
                                     std::string_view text) {
    std::vector<std::string> problems;
    // Holds the line where a known setting first appeared, even if its value was bad, so that a
    // repeat can point back to it.
    std::map<std::string, int> given;  // each setting's line
    const std::vector<std::string_view> lines = LinesOf(WithoutByteOrderMark(text));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // The lines are read one at a time, so that a fault in one does not hide the others. The
        // reader therefore sees a text of a single line, and the number has to come from the
        // index.
        const int number = static_cast<int>(index + 1);
        const auto problem = [&](const std::string& what) {
            std::string line = path;
            line.append(":").append(std::to_string(number)).append(": ").append(what);
            problems.push_back(line.append(": ").append(ShownLine(lines[index])));
        };
        const auto read = ReadNameValueLines(lines[index]);
        if (const auto* error = std::get_if<SettingsError>(&read)) {
            problem(error->reason);
            continue;
        }
        for (const auto& [line, name, value] : std::get<std::vector<NameValueLine>>(read)) {
            const Setting* setting = FindSetting(name);
            if (setting == nullptr) {
                problem("unknown setting");
            } else if (const auto [first, added] = given.emplace(name, number); !added) {
                problem(std::string(name) + " is given a second time (first on line " +
                        std::to_string(first->second) + ")");
            } else if (auto wrong = setting->set(options, name, value)) {
                problem(*wrong);
            }
        }
    }
    return problems;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> arguments,
                             const ConfigReader& readConfig) {
    // Collected here and applied further down, because the config file must go first even when
    // --config comes last on the command line.
    std::vector<Given> given;
    std::optional<std::string> config;
    bool check = false;
    bool printKeyPin = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        // Answered on the spot: what follows is not looked at, but a fault in an earlier argument
        // has already ended the call.
        if (option == "--help" || option == "-h") {
            return HelpRequested{};
        }
        if (option == "--version") {
            return VersionRequested{};
        }
        if (option == kCheck) {
            check = true;
            continue;
        }
        if (option == kPrintKeyPin) {
            if (auto problem = WithTls(option)) {
                return CommandLineError{std::move(*problem)};
            }
            printKeyPin = true;
            continue;
        }
        std::optional<std::string_view> value;
        // Split at the first "=", so the value may hold more of them: "--motd-file=a=b" names the
        // file "a=b".
        if (const auto equals = option.find('='); equals != option.npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        // The bare forms were dealt with above, so one of these names can get here only with a
        // "=value" behind it.
        if (option == "--help" || option == "--version" || option == kCheck ||
            option == kPrintKeyPin) {
            return CommandLineError{std::string(option) + " takes no value"};
        }
        // The min keeps substr from throwing on an argument of fewer than two characters, such as
        // "-" or an empty one; the name is then empty and is refused below.
        const std::string_view name = option.substr(std::min<std::size_t>(2, option.size()));
        const Setting* setting = FindSetting(name);
        // The dashes need a test of their own, as two characters were cut off whatever they were:
        // "xxhistory" would otherwise pass as "history".
        if (!option.starts_with("--") || (name != kConfig && setting == nullptr)) {
            return CommandLineError{"unknown option " + std::string(option)};
        }
        // Must come before the next argument is taken as the value, or "--hide-addresses --history
        // 5" would read "--history" as the answer to the flag.
        if (!value && setting != nullptr && setting->flag) {
            value = kYes;
        }
        if (!value && i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (!value) {
            return CommandLineError{std::string(option) + " needs a value"};
        }
        if (name == kConfig) {
            // A later --config replaces an earlier one; a single file is read.
            config = std::string(*value);
        } else {
            given.push_back({option, *value});
        }
    }

    ServerOptions options;
    std::vector<std::string> problems;
    if (config) {
        // Stored before the file is read, as ProblemsTogether puts this name in front of its
        // messages.
        options.configFile = *config;
        auto text = readConfig(*config);
        if (const auto* error = std::get_if<FileError>(&text)) {
            // Not a reason to stop: the options are still applied, so that a check can list their
            // problems as well.
            problems.push_back("cannot read " + *config + ": " + error->reason);
        } else {
            problems = ApplyConfig(options, *config, std::get<0>(text));
        }
    }
    for (const auto& [option, value] : given) {
        // FindSetting cannot return null here, since an option was stored only after its name was
        // found. They are applied in the order typed, so the last good value of a repeated one
        // wins.
        if (auto problem = FindSetting(option.substr(2))->set(options, option, value)) {
            problems.push_back(std::move(*problem));
        }
    }
    // The pin takes the certificate alone, so this is answered before the test that would demand
    // the key too. It also goes ahead of --check when both are given.
    if (printKeyPin) {
        if (options.tlsCert.empty()) {
            return CommandLineError{"--print-key-pin needs --tls-cert FILE"};
        }
        return KeyPinRequested{options.tlsCert};
    }
    // Run once both sources are in, so that tls-cert may come from the config file and tls-key
    // from the command line.
    for (auto& problem : ProblemsTogether(options)) {
        problems.push_back(std::move(problem));
    }
    if (check) {
        return CheckRequested{std::move(options), std::move(problems)};
    }
    if (!problems.empty()) {
        // A normal start reports one problem, the first found: those of the config file come
        // before those of the command line, and those of the settings together come last.
        return CommandLineError{std::move(problems.front())};
    }
    return options;
}

// Gives the names without dashes, in the order of the table. They are views of string literals and
// so outlive both sets of options. The config file's own name is no setting and is not compared.
std::vector<std::string_view> ChangedSettings(const ServerOptions& before,
                                              const ServerOptions& after) {
    std::vector<std::string_view> changed;
    for (const Setting& setting : kSettings) {
        if (!setting.same(before, after)) {
            changed.push_back(setting.name);
        }
    }
    return changed;
}

// Takes a name as ChangedSettings returns it; an unknown name gives false.
bool NeedsRestart(std::string_view setting) {
    const Setting* found = FindSetting(setting);
    return found != nullptr && found->restart;
}

std::string UsageText() {
    // A raw string, printed exactly as it stands, including indentation and line breaks. The
    // defaults, the ranges and the list of settings that need a restart are typed by hand and must
    // be kept in step with the table, the ranges and the defaults in ServerOptions. The text must
    // not contain a closing parenthesis directly followed by a double quote, which would end it
    // early.
    return R"(Usage: quippet-server [OPTION]...
The quippet chat server: relays every chat line to every logged-in user, keeps
the user list, a history for newcomers and the users' away messages.

  --config FILE        read settings from FILE, one "name = value" a line with
                       the names of the options below ("rate-limit = 5", "#"
                       starts a comment); an option given here wins over it
  --listen ADDR:PORT   address and port to listen on (default 127.0.0.1:54537;
                       0.0.0.0:54537 opens it to the network, [::]:54537 for
                       IPv6 too; port 0 lets the system choose, and the log
                       names the port taken)
  --history N          chat lines shown to a newcomer (default 100; as many of
                       them as fit in one text of 8182 bytes)
  --max-clients N      connections served at once (default 4096); when full, a
                       new connection closes the oldest one not logged in
  --max-per-address N  connections from one address not logged in yet
                       (default 16); logged-in users are never limited so
  --login-timeout S    seconds a new connection has to log in (default 60)
  --idle-timeout S     seconds a logged-in connection may stay silent
                       (default 900, three keep-alive intervals)
  --pacing S           least seconds between two writes to one client (default
                       0.2; 0 writes at once): a client reads one block per
                       poll, so texts written closer than its poll interval
                       would show as one line; set it above the client's poll
                       delay
  --rate-limit N       lines a second one user may have relayed (default 5;
                       0 turns the flood limit off); chat lines, "/away" and
                       away lines count, "/users" and the keep-alive do not
  --rate-bytes N       bytes a second one user may have relayed (default 8192;
                       0 counts no bytes)
  --rate-burst N       lines one user may send at once (default 20); the bytes
                       may come as many seconds' worth at once, and at least
                       one line of 8182 bytes
  --ban-file FILE      rules of who may not connect, one a line: "id NAME" or
                       "address A" (A an IPv4 or IPv6 address or a CIDR range)
  --motd-file FILE     a message of the day shown to each newcomer after the
                       history
  --history-file FILE  where the history is kept across restarts
  --hide-addresses     the users list shows "-" for each user's address
                       ("hide-addresses = yes" in a config file)
  --tls-cert FILE      with --tls-key, serve TLS (1.2 and 1.3) beside the plain
                       listener, with this certificate (chain) in a PEM file
                       (the Linux build; the Windows build has no TLS)
  --tls-key FILE       the certificate's private key, in a PEM file
  --tls-listen ADDR:PORT
                       address and port of the TLS listener (default: the
                       address of --listen, port 54538)
  --print-key-pin      print the pin of the key of the certificate given with
                       --tls-cert ("sha256//" and the Base64 of the SHA-256 of
                       its public key) and exit
  --check              check the config file and every file it names, print
                       each fault with its file and line, and exit: 0 when all
                       are good, 2 otherwise
  --version            show the release number and exit
  -h, --help           show this help and exit

Timeouts take fractions (0.5). The ban file and the message of the day are read
again when they change, and so are the TLS certificate and key. SIGHUP reads
the config file again: the flood limits, max-clients, max-per-address,
hide-addresses, the ban file, the message of the day and the TLS certificate
and key (their names and their texts) change at once; listen, tls-listen,
history, history-file, login-timeout, idle-timeout and pacing need a restart. The log
goes to stderr, one line per connect, login, refusal, departure and error.
SIGINT or SIGTERM tells every client that the server is stopping and stops it.
)";
}

}  // namespace quippet::server
