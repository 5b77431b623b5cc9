// The TLS engine of the test platform: OpenSSL's client on memory buffers,
// asking for TLS 1.2 or 1.3 and checking no certificate, so that the TLS
// stream runs natively on loopback sockets and the virtual clock.
#pragma once

#include <memory>

#include "platform/tls_engine.h"

using SSL_CTX = struct ssl_ctx_st;

namespace quippet::testing {

class OpenSslTlsEngine : public virtual TlsEngine {
public:
    OpenSslTlsEngine();
    ~OpenSslTlsEngine() override;
    OpenSslTlsEngine(const OpenSslTlsEngine&) = delete;
    OpenSslTlsEngine& operator=(const OpenSslTlsEngine&) = delete;

    std::unique_ptr<TlsConnection> NewConnection() override;

private:
    SSL_CTX* context_;
};

}  // namespace quippet::testing
