/*
 * Runs the client side of TLS in memory, without touching a socket. Ciphertext from the server
 * goes into in_, OpenSSL works on it, and what it wants sent collects in out_, which Drain empties
 * into the result of each call. Start makes the first handshake bytes, Receive carries the
 * handshake on and then decrypts, and the caller must pass on every toServer, even of a failed
 * step.
 */
#include "testing/openssl_tls_engine.h"

#include <openssl/err.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <stdexcept>
#include <string>

namespace quippet::testing {

namespace {

class OpenSslConnection final : public TlsConnection {
public:
    explicit OpenSslConnection(SSL_CTX* context)
        : ssl_(SSL_new(context)), in_(BIO_new(BIO_s_mem())), out_(BIO_new(BIO_s_mem())) {
        // The connection owns both buffers from here on.
        SSL_set_bio(ssl_, in_, out_);
        SSL_set_connect_state(ssl_);
    }
    ~OpenSslConnection() override { SSL_free(ssl_); }
    OpenSslConnection(const OpenSslConnection&) = delete;
    OpenSslConnection& operator=(const OpenSslConnection&) = delete;

    TlsStep Start() override { return Step(); }

    TlsStep Receive(std::string_view bytes) override {
        BIO_write(in_, bytes.data(), static_cast<int>(bytes.size()));
        return Step();
    }

    TlsServer Server() override {
        TlsServer server;
        // The engine's context allows just these two versions, so what is not 1.3 is 1.2.
        server.protocol = SSL_version(ssl_) == TLS1_3_VERSION ? "TLS 1.3" : "TLS 1.2";
        X509* certificate = SSL_get1_peer_certificate(ssl_);
        unsigned char* der = nullptr;
        // The digest covers the DER form of the public key, not the whole certificate, so a
        // certificate renewed with the same key keeps its digest. OpenSSL allocates der because it
        // starts as null.
        const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
        SHA256(der, static_cast<std::size_t>(length), server.keyDigest.data());
        OPENSSL_free(der);
        X509_free(certificate);
        return server;
    }

    std::string Seal(std::string_view plaintext) override {
        if (SSL_write(ssl_, plaintext.data(), static_cast<int>(plaintext.size())) <= 0) {
            // SSL_get_error also looks at the thread's error queue, so an error left there could
            // make a later, harmless result look like a failure.
            ERR_clear_error();
            return {};
        }
        return Drain();
    }

    std::string CloseNotify() override {
        // One call writes our close notice and does not wait for the server's.
        SSL_shutdown(ssl_);
        return Drain();
    }

private:
    TlsStep Step() {
        TlsStep step;
        if (!SSL_is_init_finished(ssl_)) {
            const int done = SSL_do_handshake(ssl_);
            // WANT_READ means in_ ran dry before the handshake was done, so the step ends normally
            // and the next Receive goes on.
            if (done != 1 && SSL_get_error(ssl_, done) != SSL_ERROR_WANT_READ) {
                ERR_clear_error();
                step.progress = TlsProgress::Failed;
                step.toServer = Drain();
                return step;
            }
        }
        // Asked again rather than in an else: the bytes that finish the handshake may be followed
        // by application data already in in_, which would otherwise lie there until the next
        // Receive.
        if (SSL_is_init_finished(ssl_)) {
            step.progress = ReadPlaintext(step.plaintext);
        }
        step.toServer = Drain();
        return step;
    }

    TlsProgress ReadPlaintext(std::string& plaintext) {
        char buffer[4096];
        for (;;) {
            // Reads until in_ has no complete record left: a record of 10000 bytes comes out as
            // 4096, 4096 and 1808. Text read before an end or a failure stays in plaintext.
            const int got = SSL_read(ssl_, buffer, sizeof buffer);
            if (got > 0) {
                plaintext.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            const int error = SSL_get_error(ssl_, got);
            ERR_clear_error();
            if (error == SSL_ERROR_WANT_READ) {
                return TlsProgress::Established;
            }
            return error == SSL_ERROR_ZERO_RETURN ? TlsProgress::Ended : TlsProgress::Failed;
        }
    }

    std::string Drain() {
        std::string bytes;
        char buffer[4096];
        int got = 0;
        while ((got = BIO_read(out_, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    SSL* ssl_;
    BIO* in_;
    BIO* out_;
};

}  // namespace

OpenSslTlsEngine::OpenSslTlsEngine() : context_(SSL_CTX_new(TLS_client_method())) {
    if (context_ == nullptr) {
        throw std::runtime_error("OpenSSL has no TLS client");
    }
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context_, TLS1_3_VERSION);
    // The stream checks the server's key pin; no authority vouches for it.
    SSL_CTX_set_verify(context_, SSL_VERIFY_NONE, nullptr);
}

OpenSslTlsEngine::~OpenSslTlsEngine() { SSL_CTX_free(context_); }

// SSL_new takes its own reference to the context, so a connection may outlive the engine.
std::unique_ptr<TlsConnection> OpenSslTlsEngine::NewConnection() {
    return std::make_unique<OpenSslConnection>(context_);
}

}  // namespace quippet::testing
