// A server's key as a TLS handshake showed it, the check of its pin against
// the pins the client keeps for that server, and what a TLS stream asks of
// its owner before it carries a byte of the chat.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quippet {

struct ServerKey {
    std::string protocol;  // "TLS 1.2" or "TLS 1.3"
    std::string pin;       // "sha256//" + Base64
    friend bool operator==(const ServerKey&, const ServerKey&) = default;
};

enum class KeyCheck {
    Pinned,     // a pin of the server names the key
    Unknown,    // no pin is kept for the server: the user is to decide
    NotPinned,  // the server has pins, and none names this key
};

KeyCheck CheckServerKey(std::string_view pin, std::span<const std::string> serverPins);

class ServerKeys {
public:
    virtual ~ServerKeys() = default;
    // The server at `address` and `port` showed `key` in its handshake: true
    // when the stream may carry the chat. It may ask the user first; a key
    // refused gets nothing at all.
    virtual bool Accept(const std::string& address, std::uint16_t port, const ServerKey& key) = 0;
};

}  // namespace quippet
