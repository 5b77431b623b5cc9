// The platform's TLS engine, as one role: the client's end of a TLS
// connection over bytes that the caller carries (it owns no socket and never
// waits), asking for TLS 1.2 or 1.3. It checks no certificate against an
// authority: the caller checks the server's key against its pin. Schannel on
// Win32, OpenSSL in the tests. A pure interface; testing/null_platform.h has
// one that makes no connection.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quippet {

enum class TlsProgress {
    Handshaking,
    Established,  // the handshake is done: application data flows
    Ended,        // the server closed the connection (close_notify)
    Failed,       // the handshake or a record failed; nothing more flows
};

struct TlsStep {
    TlsProgress progress = TlsProgress::Handshaking;
    std::string toServer;   // bytes to send to the server, in this order
    std::string plaintext;  // application data that arrived
};

// What the handshake showed of the server.
struct TlsServer {
    std::string protocol;  // "TLS 1.2" or "TLS 1.3"
    // The SHA-256 of its certificate's SubjectPublicKeyInfo, in DER.
    std::array<std::uint8_t, 32> keyDigest{};
};

class TlsConnection {
public:
    virtual ~TlsConnection() = default;
    // The handshake's first bytes.
    virtual TlsStep Start() = 0;
    // Bytes that came from the server, in order.
    virtual TlsStep Receive(std::string_view bytes) = 0;
    // Once established.
    virtual TlsServer Server() = 0;
    // The records that carry `plaintext`: one record while it fits one (16 KiB);
    // empty when they cannot be made.
    virtual std::string Seal(std::string_view plaintext) = 0;
    // The alert that closes the connection at this end.
    virtual std::string CloseNotify() = 0;
};

class TlsEngine {
public:
    virtual ~TlsEngine() = default;
    // A new client connection, not started; nothing when the platform has no TLS.
    virtual std::unique_ptr<TlsConnection> NewConnection() = 0;
};

}  // namespace quippet
