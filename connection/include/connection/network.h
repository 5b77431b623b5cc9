// Where the chat link gets its streams and its name look-ups: one role, so
// that a test or a front end decides what carries the link.
#pragma once

#include <memory>
#include <string>

#include "connection/transport.h"

namespace quippet {

class Network {
public:
    virtual ~Network() = default;
    // A new stream, not yet connected, reporting to `events`.
    virtual std::unique_ptr<Transport> NewTransport(TransportEvents& events) = 0;
    // The dotted text of the first IPv4 address of a host name, or empty when
    // it has none. It waits for a name server: callers make it off the GUI
    // thread, and any thread may.
    virtual std::string ResolveIPv4(const std::string& name) = 0;
};

}  // namespace quippet
