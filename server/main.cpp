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

int Serve(ServerOptions options, std::size_t openFiles) {
    const Logger log = StderrLogger(!WritesToTheJournal());
    FitToOpenFiles(options, openFiles, log);
    try {
        asio::io_context io(1);
        // Taken from before the server listens: a signal that comes while it
        // starts waits for its handler.
        asio::signal_set signals(io, SIGINT, SIGTERM);
        // SIGHUP, where there is one, reads the operator's files again.
        asio::signal_set hangUp(io);
#if defined(SIGHUP)
        hangUp.add(SIGHUP);
#endif
        ChatServer server(io, options, log);
        std::function<void()> waitForHangUp = [&] {
            hangUp.async_wait([&](const asio::error_code& error, int) {
                if (!error) {
                    log("reading the ban file and the message of the day again on SIGHUP");
                    server.Reload();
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
    if (const auto* error = std::get_if<CommandLineError>(&commandLine)) {
        std::fprintf(stderr, "quippet-server: %s\nTry 'quippet-server --help'.\n",
                     error->message.c_str());
        return 2;
    }
    const std::size_t openFiles = RaiseOpenFileLimit();
    return Serve(std::get<ServerOptions>(commandLine), openFiles);
}
