// The other end of the client's TLS connection in a test: a TLS server on
// 127.0.0.1 with a key and a self-signed certificate of its own, on a thread
// of its own (as a real server runs beside the client), that accepts one
// connection after another and shows the plaintext that arrived.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "loopback_peer.h"

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace quippet::testing {

struct TlsPeerOptions {
    bool rsaKey = false;     // an RSA key of 2048 bits; else an EC key on P-256
    bool tls12Only = false;  // as Wine's Schannel speaks it
    std::uint16_t port = 0;  // 0: a free port
};

class TlsLoopbackPeer : public ServerEnd {
public:
    explicit TlsLoopbackPeer(TlsPeerOptions options = {});
    ~TlsLoopbackPeer() override;
    TlsLoopbackPeer(const TlsLoopbackPeer&) = delete;
    TlsLoopbackPeer& operator=(const TlsLoopbackPeer&) = delete;

    std::uint16_t Port() const override { return port_; }
    // The pin of its key as OpenSSL computes it: "sha256//" and the Base64 of
    // the SHA-256 of its SubjectPublicKeyInfo.
    std::string Pin();
    // A new key, and certificate, for the handshakes from now on.
    void ChangeKey();
    // Handshakes completed so far.
    int Handshakes();

    // True once the connection's handshake is done (waits up to a second of
    // real time for it to finish on the server's side).
    bool Accept() override;
    // The plaintext of every connection so far.
    const std::string& Received() override;
    // One write, so one record.
    void Send(std::string_view bytes) override;
    // The close alert, then the close.
    void CloseConnection() override;
    void StopListening() override;

private:
    // Runs `work` on the server's thread and waits until it is done.
    void OnServerThread(std::function<void()> work);
    void Serve();
    void AcceptConnection();
    void GoOn();
    void DropConnection();
    void UseNewKey();

    TlsPeerOptions options_;
    SSL_CTX* context_ = nullptr;
    std::string pin_;
    std::uint16_t port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    // The server's thread's own.
    int connection_ = -1;
    SSL* ssl_ = nullptr;
    bool handshakeDone_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
    std::string received_;
    int handshakes_ = 0;
    bool stopping_ = false;
    std::string shown_;  // what Received() last handed out
    std::thread thread_;
};

}  // namespace quippet::testing
