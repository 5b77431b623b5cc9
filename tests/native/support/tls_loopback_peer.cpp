/*
 * Plays the server over TLS on a thread of its own, which alone handles the connection and its
 * OpenSSL state once started. A test's calls are queued by OnServerThread, which wakes that thread
 * through a pipe and waits until the step has run. Between steps the thread accepts one client at
 * a time, takes its handshake further and collects what it sends. The mutex guards the queue, the
 * stop flag, the handshake count and the received bytes.
 */
#include "tls_loopback_peer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <stdexcept>

namespace quippet::testing {

namespace {

EVP_PKEY* NewKey(bool rsa) { return rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"); }

// The version field counts from 0, so 2 means X.509 v3. Subject and issuer are the same name, and
// signing comes last because the signature covers all the fields set before it.
X509* SelfSigned(EVP_PKEY* key) {
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("quippet test server"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    return certificate;
}

// The pin is the SHA-256 of the public key's DER form in base64, so it depends on the key and not
// on the certificate. The 32 bytes give 44 characters and a closing zero, which fit the 64.
std::string PinOf(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(der, static_cast<std::size_t>(length), digest);
    OPENSSL_free(der);
    unsigned char base64[64];
    const int written = EVP_EncodeBlock(base64, digest, sizeof digest);
    return "sha256//" + std::string(reinterpret_cast<const char*>(base64), written);
}

}  // namespace

TlsLoopbackPeer::TlsLoopbackPeer(TlsPeerOptions options)
    : options_(options), context_(SSL_CTX_new(TLS_server_method())), port_(options.port) {
    // OpenSSL writes to its sockets with write(): a client gone must not end
    // the test.
    ::signal(SIGPIPE, SIG_IGN);
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context_, options.tls12Only ? TLS1_2_VERSION : TLS1_3_VERSION);
    // Key, listener and pipe must be ready before the thread starts, since Serve uses them from
    // its first turn.
    UseNewKey();
    listener_ = ListenOnLoopback(port_);
    if (::pipe(wake_) != 0) {
        throw std::runtime_error("no pipe");
    }
    ::fcntl(wake_[0], F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { Serve(); });
}

TlsLoopbackPeer::~TlsLoopbackPeer() {
    {
        // The flag is set before the wake-up byte, so the turn that byte starts sees it. After the
        // join no other thread is left, and the rest is freed without the lock.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ::write(wake_[1], "x", 1);
    thread_.join();
    DropConnection();
    if (listener_ >= 0) {
        ::close(listener_);
    }
    ::close(wake_[0]);
    ::close(wake_[1]);
    SSL_CTX_free(context_);
}

// The context keeps its own references, so both are freed here. The certificate goes in first,
// because a key is checked against the certificate already there. Connections made before keep the
// old pair.
void TlsLoopbackPeer::UseNewKey() {
    EVP_PKEY* key = NewKey(options_.rsaKey);
    X509* certificate = SelfSigned(key);
    SSL_CTX_use_certificate(context_, certificate);
    SSL_CTX_use_PrivateKey(context_, key);
    pin_ = PinOf(key);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

std::string TlsLoopbackPeer::Pin() {
    std::string pin;
    // The pin changes on the server's thread with the key, so it is read there too.
    OnServerThread([&] { pin = pin_; });
    return pin;
}

void TlsLoopbackPeer::ChangeKey() {
    OnServerThread([this] { UseNewKey(); });
}

int TlsLoopbackPeer::Handshakes() {
    std::lock_guard lock(mutex_);
    return handshakes_;
}

bool TlsLoopbackPeer::Accept() {
    std::unique_lock lock(mutex_);
    // Waits up to a second of real time for the first handshake. The count never goes down, so
    // later calls do not wait here; the step below tells whether a connection is open now.
    changed_.wait_for(lock, std::chrono::seconds(1), [this] { return handshakes_ > 0; });
    // OnServerThread takes the same mutex, so holding it here would block for good.
    lock.unlock();
    bool open = false;
    OnServerThread([&] { open = handshakeDone_; });
    return open;
}

const std::string& TlsLoopbackPeer::Received() {
    // Reads what has come in by now rather than waiting for the thread's next turn.
    OnServerThread([this] { GoOn(); });
    std::lock_guard lock(mutex_);
    // The caller gets a reference to this copy, which the server's thread does not touch; the next
    // call replaces it.
    shown_ = received_;
    return shown_;
}

void TlsLoopbackPeer::Send(std::string_view bytes) {
    OnServerThread([this, text = std::string(bytes)] {
        // Before the handshake is done the bytes are dropped, not kept for later.
        if (handshakeDone_) {
            SSL_write(ssl_, text.data(), static_cast<int>(text.size()));
        }
    });
}

void TlsLoopbackPeer::CloseConnection() {
    OnServerThread([this] {
        if (handshakeDone_) {
            // Tells the client of the close within TLS before the socket goes.
            SSL_shutdown(ssl_);
        }
        DropConnection();
    });
}

void TlsLoopbackPeer::StopListening() {
    OnServerThread([this] {
        ::close(listener_);
        listener_ = -1;
    });
}

// Must not be called from a step, which would wait for the thread it runs on. The references the
// step holds stay valid because the caller does not return before it is done.
void TlsLoopbackPeer::OnServerThread(std::function<void()> work) {
    bool done = false;
    std::unique_lock lock(mutex_);
    work_.push_back([&] {
        work();
        std::lock_guard doneLock(mutex_);
        done = true;
        changed_.notify_all();
    });
    ::write(wake_[1], "x", 1);
    // The wait gives up the mutex, which the step needs to report back. Handshakes signal
    // `changed_` too, so `done` is checked at each wake-up.
    changed_.wait(lock, [&] { return done; });
}

// --- The server's thread ---------------------------------------------------------

void TlsLoopbackPeer::Serve() {
    for (;;) {
        pollfd waits[2] = {{wake_[0], POLLIN, 0}, {-1, POLLIN, 0}};
        // While a client is connected the listener is not watched, and a second client waits its
        // turn. With neither, just the pipe is polled; the 20 ms limit keeps the turns coming.
        waits[1].fd = connection_ >= 0 ? connection_ : listener_;
        ::poll(waits, waits[1].fd >= 0 ? 2 : 1, 20);
        char drained[64];
        // Several wake-ups may have piled up; the read end does not block, so this ends once the
        // pipe is empty.
        while (::read(wake_[0], drained, sizeof drained) > 0) {
        }
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            // The steps are taken out under the lock and run without it, since they lock the mutex
            // themselves.
            work.swap(work_);
        }
        for (const auto& step : work) {
            step();
        }
        AcceptConnection();
        GoOn();
    }
}

void TlsLoopbackPeer::AcceptConnection() {
    if (connection_ >= 0 || listener_ < 0) {
        return;
    }
    connection_ = ::accept(listener_, nullptr, nullptr);
    if (connection_ < 0) {
        return;
    }
    ::fcntl(connection_, F_SETFL, O_NONBLOCK);
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, connection_);
    SSL_set_accept_state(ssl_);
    handshakeDone_ = false;
}

// The handshake, then whatever arrived; a connection that fails or ends is
// dropped, and the next one is accepted.
void TlsLoopbackPeer::GoOn() {
    if (connection_ < 0) {
        return;
    }
    if (!handshakeDone_) {
        // On a socket that does not block the handshake may take several turns; wanting to read or
        // write just means to go on later.
        const int done = SSL_do_handshake(ssl_);
        if (done == 1) {
            handshakeDone_ = true;
            std::lock_guard lock(mutex_);
            ++handshakes_;
            changed_.notify_all();
        } else {
            const int error = SSL_get_error(ssl_, done);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                DropConnection();
            }
            // SSL_get_error also looks at the thread's error queue, so an old entry would make a
            // later call look failed.
            ERR_clear_error();
            return;
        }
    }
    char buffer[4096];
    // Reads until OpenSSL has nothing more, because bytes it has already taken off the socket
    // would not wake the poll.
    for (;;) {
        const int got = SSL_read(ssl_, buffer, sizeof buffer);
        if (got > 0) {
            std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        const int error = SSL_get_error(ssl_, got);
        ERR_clear_error();
        if (error != SSL_ERROR_WANT_READ) {
            DropConnection();
        }
        return;
    }
}

// SSL_free leaves a descriptor given by SSL_set_fd open, so it is closed here. The received bytes
// and the handshake count stay, and a second call does nothing more.
void TlsLoopbackPeer::DropConnection() {
    if (ssl_ != nullptr) {
        SSL_free(ssl_);
        ssl_ = nullptr;
    }
    if (connection_ >= 0) {
        ::close(connection_);
        connection_ = -1;
    }
    handshakeDone_ = false;
}

}  // namespace quippet::testing
