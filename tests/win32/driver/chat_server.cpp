/*
 * Starts the server program with its output captured and reads from that output which port it got.
 * The constructor returns only once the port is known, and throws with the log if the wait fails,
 * so a constructed object has a port to connect to.
 */
#include "driver/chat_server.h"

#include <stdexcept>

#include "driver/test_folder.h"

namespace quippet::driver {

namespace {

constexpr std::string_view kListening = "listening on 127.0.0.1:";

Program StartServer(std::string_view arguments) {
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    std::string commandLine = "--listen 127.0.0.1:0";
    if (!arguments.empty()) {
        commandLine.append(" ").append(arguments);
    }
    return Program::Start(BuildOutputFolder() / kServerProgram, commandLine,
                          {.workingFolder = {}, .captureOutput = true});
}

}  // namespace

ChatServer::ChatServer(std::string_view arguments) : program_(StartServer(arguments)) {
    const auto listening = [](const std::string& log) {
        const auto at = log.find(kListening);
        // The number counts as complete only when a non-digit follows it: output can arrive in
        // pieces, and "54" of "54537" would otherwise be taken as the port.
        return at != std::string::npos &&
               log.find_first_not_of("0123456789", at + kListening.size()) != std::string::npos;
    };
    if (!program_.Output().WaitFor(listening)) {
        throw std::runtime_error("the chat server did not start listening: " + Log());
    }
    const std::string log = Log();
    port_ =
        static_cast<std::uint16_t>(std::stoi(log.substr(log.find(kListening) + kListening.size())));
}

bool ChatServer::WaitForLog(std::string_view text, std::chrono::milliseconds timeout) const {
    return program_.Output().WaitFor(
        [&](const std::string& log) { return log.find(text) != std::string::npos; }, timeout);
}

}  // namespace quippet::driver
