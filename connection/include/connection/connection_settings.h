// The connection settings as the user gave them: the server, and the ID the
// login goes out under.
#pragma once

#include <string>

namespace quippet {

// What the user gave for the server: a host name (resolved first when not
// empty), a dotted address and a port, as typed.
struct ServerEntry {
    std::string hostName;
    std::string address;
    std::string port;
    friend bool operator==(const ServerEntry&, const ServerEntry&) = default;
};

struct ConnectionSettings {
    ServerEntry server;
    std::string id;
    friend bool operator==(const ConnectionSettings&, const ConnectionSettings&) = default;
};

}  // namespace quippet
