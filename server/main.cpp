// quippet-server: the reference chat server.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <asio.hpp>

#if defined(__unix__)
#include <sys/resource.h>
#endif

#include "server/chat_server.h"
#include "server/log.h"
#include "server/options.h"

namespace {

using namespace quippet::server;

// Every connection takes a file handle; the usual soft limit of 1024 would cap
// the server below what --max-clients allows.
void RaiseOpenFileLimit() {
#if defined(__unix__)
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}

int Serve(const ServerOptions& options) {
    const Logger log = StderrLogger();
    try {
        asio::io_context io(1);
        ChatServer server(io, options, log);
        asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](const asio::error_code& error, int signal) {
            if (!error) {
                log("stopping on signal " + std::to_string(signal));
                server.Stop();
            }
        });
        io.run();
        return 0;
    } catch (const std::exception& error) {
        log("error: cannot serve on " + options.listenAddress + ":" +
            std::to_string(options.listenPort) + ": " + error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (std::holds_alternative<HelpRequested>(commandLine)) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<CommandLineError>(&commandLine)) {
        std::fprintf(stderr, "quippet-server: %s\nTry 'quippet-server --help'.\n",
                     error->message.c_str());
        return 2;
    }
    RaiseOpenFileLimit();
    return Serve(std::get<ServerOptions>(commandLine));
}
