#include "window/client.h"

#include "connection/socket_tests.h"

namespace quippet {

Client::Client(FrontEnd frontEnd)
    : widgets_(frontEnd.widgets),
      shell_(frontEnd.shell),
      files_(frontEnd.files),
      scheduler_(frontEnd.scheduler),
      sockets_(frontEnd.sockets) {
    pollTimer.interval = static_cast<std::uint32_t>(state.pollDelayMs);
    pollTimer.handler = [this] { PollIncoming(); };
    keepAliveTimer.interval = 300000;
    keepAliveTimer.handler = [this] { SendKeepAlive(); };
    logonTimer.interval = 30000;
    logonTimer.handler = [this] { LogonTimeout(); };
    widgets_.SetEventSink(this);
}

std::int32_t Client::WritableTest(SocketHandle s, int timeoutSeconds) {
    return quippet::WritableTest(sockets_, s, timeoutSeconds);
}

std::int32_t Client::ReadableTest(SocketHandle s) { return quippet::ReadableTest(sockets_, s); }

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace quippet
