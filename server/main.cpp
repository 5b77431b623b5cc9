// quippet-server: the reference chat server.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <asio.hpp>

#if defined(__unix__)
#include <sys/resource.h>
#endif

#include "quippet_version.h"
#include "server/chat_server.h"
#include "server/file_check.h"
#if defined(QUIPPET_TLS)
#include "server/tls_identity.h"
#endif
#include "server/log.h"
#include "server/options.h"
#include "server/text_file.h"

namespace {

using namespace quippet::server;

// File handles the server needs beside its connections' (the listeners, the
// operator's files, the standard streams).
constexpr std::size_t kSpareFiles = 64;

// Every connection takes a file handle; the usual soft limit of 1024 would cap
// the server below what --max-clients allows. Gives the limit there is then
// (none known: the largest number).
std::size_t RaiseOpenFileLimit() {
#if defined(__unix__)
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return SIZE_MAX;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<std::size_t>(limit.rlim_cur);
#else
    return SIZE_MAX;
#endif
}

// A server that could accept more connections than it has file handles would
// fail to accept once full instead of making room: max-clients fits the limit.
void FitToOpenFiles(ServerOptions& options, std::size_t openFiles, const Logger& log) {
    const std::size_t most = openFiles > 2 * kSpareFiles ? openFiles - kSpareFiles : kSpareFiles;
    if (options.room.maxClients > most) {
        log("max-clients is " + std::to_string(most) + ", not " +
            std::to_string(options.room.maxClients) + ": the system lets the server open only " +
            std::to_string(openFiles) + " files");
        options.room.maxClients = most;
    }
}

// What SIGHUP does: the config file (the command line still winning over it)
// is read again and taken; without one, the operator's files are read again.
void ReadAgain(ChatServer& server, const std::vector<std::string_view>& arguments,
               const ServerOptions& started, const Logger& log) {
    if (started.configFile.empty()) {
        if (started.banFile.empty() && started.motdFile.empty()) {
            log("SIGHUP: no config file, ban file or message of the day to read again");
        }
        server.Reload();
        return;
    }
    log("reading " + started.configFile + " again on SIGHUP");
    const CommandLine again = ParseCommandLine(arguments, ReadTextFile);
    if (const auto* error = std::get_if<CommandLineError>(&again)) {
        log("error: " + error->message + "; the settings stay as they were");
        server.Reload();
        return;
    }
    server.Reconfigure(std::get<ServerOptions>(again));
}

int Serve(ServerOptions options, std::size_t openFiles,
          const std::vector<std::string_view>& arguments) {
    const Logger log = StderrLogger(!WritesToTheJournal());
    FitToOpenFiles(options, openFiles, log);
    try {
        asio::io_context io(1);
        // Taken from before the server listens: a signal that comes while it
        // starts waits for its handler.
        asio::signal_set signals(io, SIGINT, SIGTERM);
        // SIGHUP, where there is one, reads the settings again.
        asio::signal_set hangUp(io);
#if defined(SIGHUP)
        hangUp.add(SIGHUP);
#endif
        ChatServer server(io, options, log);
        std::function<void()> waitForHangUp = [&] {
            hangUp.async_wait([&](const asio::error_code& error, int) {
                if (!error) {
                    ReadAgain(server, arguments, options, log);
                    waitForHangUp();
                }
            });
        };
        waitForHangUp();
        signals.async_wait([&](const asio::error_code& error, int signal) {
            if (!error) {
                log("stopping on signal " + std::to_string(signal));
                server.Stop();
                hangUp.cancel();
            }
        });
        io.run();
        return 0;
    } catch (const FileProblem& problem) {
        log("error: cannot start: " + std::string(problem.what()));
        return 1;
    } catch (const std::exception& error) {
        log("error: cannot serve on " + options.listenAddress + ":" +
            std::to_string(options.listenPort) + ": " + error.what());
        return 1;
    }
}

// The check mode: every problem of the settings and of the files they name,
// on the error stream; 0 when there is none, 2 otherwise.
int Check(const CheckRequested& check) {
    std::vector<std::string> problems = check.problems;
    for (auto& fault : CheckOperatorFiles(check.options)) {
        problems.push_back(std::move(fault));
    }
#if defined(QUIPPET_TLS)
    if (check.options.Tls()) {
        if (auto problem = TlsIdentity::Problem(check.options.tlsCert, check.options.tlsKey)) {
            problems.push_back(std::move(*problem));
        }
    }
#endif
    for (const auto& problem : problems) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    if (!problems.empty()) {
        std::fprintf(stderr, "quippet-server: %zu problem%s found\n", problems.size(),
                     problems.size() == 1 ? "" : "s");
        return 2;
    }
    std::fputs("quippet-server: the settings and the files they name are good\n", stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const CommandLine commandLine = ParseCommandLine(arguments, ReadTextFile);
    if (std::holds_alternative<HelpRequested>(commandLine)) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (std::holds_alternative<VersionRequested>(commandLine)) {
        std::fputs("quippet-server " QUIPPET_VERSION_TEXT "\n", stdout);
        return 0;
    }
    if (const auto* check = std::get_if<CheckRequested>(&commandLine)) {
        return Check(*check);
    }
#if defined(QUIPPET_TLS)
    if (const auto* pin = std::get_if<KeyPinRequested>(&commandLine)) {
        const auto printed = KeyPinOf(pin->certificate);
        if (const auto* error = std::get_if<FileError>(&printed)) {
            std::fprintf(stderr, "quippet-server: cannot read the key of %s: %s\n",
                         pin->certificate.c_str(), error->reason.c_str());
            return 1;
        }
        std::fprintf(stdout, "%s\n", std::get<std::string>(printed).c_str());
        return 0;
    }
#endif
    if (const auto* error = std::get_if<CommandLineError>(&commandLine)) {
        std::fprintf(stderr, "quippet-server: %s\nTry 'quippet-server --help'.\n",
                     error->message.c_str());
        return 2;
    }
    const std::size_t openFiles = RaiseOpenFileLimit();
    return Serve(std::get<ServerOptions>(commandLine), openFiles, arguments);
}
