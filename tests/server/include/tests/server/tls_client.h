// A TLS chat client for tests, on OpenSSL over a blocking loopback socket: it
// checks nothing of the server's certificate (the tests compare its key's pin
// themselves), sends each message as one record and collects what arrives.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quippet::server::testing {

class TlsClient {
public:
    // Connects and makes the handshake, offering no protocol newer than
    // `newest` (0: the newest there is); Handshake() says how it went.
    explicit TlsClient(std::uint16_t port, int newest = 0);
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // "" when the handshake passed, else why not.
    const std::string& HandshakeProblem() const { return problem_; }
    // The pin of the key the server showed, as --print-key-pin prints one.
    std::string ServerKeyPin() const;

    void Send(std::string_view bytes);
    // Reads until the stream, past what earlier waits took, holds `text`;
    // takes and returns the stream up to the end of it.
    std::string WaitFor(std::string_view text);
    // Reads until the server closes; returns the rest of the stream.
    std::string WaitForClose();
    // Whether the server ended the stream with TLS's own close.
    bool ClosedCleanly() const { return cleanClose_; }
    std::string Login(std::string_view id);

private:
    bool ReadSome();

    int fd_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string problem_;
    std::string pending_;
    bool cleanClose_ = false;
};

}  // namespace quippet::server::testing
