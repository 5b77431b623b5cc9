// The TLS listener's certificate and key: the pin clients check, the context
// new connections take, and the files read again once they have changed and
// stood still, or on SIGHUP. A pair that cannot be taken is logged, and the
// one before stays in force.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <asio/ssl.hpp>

#include "server/log.h"
#include "server/text_file.h"
#include "server/watched_file.h"

namespace quippet::server {

// The pin of the public key of the certificate in the PEM file: "sha256//"
// and the Base64 of the SHA-256 of its SubjectPublicKeyInfo, as other tools
// pin public keys.
std::variant<std::string, FileError> KeyPinOf(const std::string& certificatePath);

class TlsIdentity {
public:
    // Throws FileProblem when the pair cannot be taken.
    TlsIdentity(const std::string& certificate, const std::string& key, Logger log);

    // For each new connection.
    const std::shared_ptr<asio::ssl::context>& Context() const { return context_; }
    const std::string& Pin() const { return pin_; }

    // Reads the pair again once a file has changed and stood still; with
    // `asked` (SIGHUP), also when none changed.
    void Reload(bool asked);
    // The pair the settings name now: new names are read at once.
    void Configure(const std::string& certificate, const std::string& key);

    // Why the pair cannot be taken, if it cannot (the check mode).
    static std::optional<std::string> Problem(const std::string& certificate,
                                              const std::string& key);

private:
    struct Loaded {
        std::shared_ptr<asio::ssl::context> context;
        std::string pin;
    };
    // The pair as a context for TLS 1.2 and 1.3 only, or the problem.
    static std::variant<Loaded, std::string> Load(const std::string& certificate,
                                                  const std::string& key);
    void Take();

    Logger log_;
    WatchedFile certificate_;
    WatchedFile key_;
    std::shared_ptr<asio::ssl::context> context_;
    std::string pin_;
};

}  // namespace quippet::server
