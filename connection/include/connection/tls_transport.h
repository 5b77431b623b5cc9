// The TLS stream: a Transport over another network's plain stream, offering
// the interface it wraps, as an SSH socket wraps a plain one. The plain
// stream's connect attempt comes first; then the handshake has a deadline of
// its own, the server's key must be accepted, and only then is the stream
// connected. Each text goes out as one record; each receive hands over at
// most one block of the plaintext that arrived, a receive interval apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "connection/network.h"
#include "connection/server_key.h"
#include "connection/transport.h"
#include "platform/scheduler.h"
#include "platform/timer.h"
#include "platform/tls_engine.h"

namespace quippet {

class TlsTransport final : public Transport, private TransportEvents {
public:
    // From the plain connection to the end of the handshake.
    static constexpr unsigned kHandshakeMs = 10000;

    TlsTransport(Scheduler& scheduler, Network& plain, TlsEngine& engine, ServerKeys& keys,
                 TransportEvents& events);
    ~TlsTransport() override;
    TlsTransport(const TlsTransport&) = delete;
    TlsTransport& operator=(const TlsTransport&) = delete;

    void Connect(const std::string& address, std::uint16_t port,
                 unsigned receiveIntervalMs) override;
    bool Send(std::string_view text, bool onlyWhenWritable) override;
    void Close() override;
    void HoldReceiving() override;
    void ResumeReceiving() override;

private:
    enum class Phase { Closed, Connecting, Handshaking, Open };

    // --- TransportEvents of the plain stream ------------------------------------
    void OnConnectTry(int tryNumber) override { events_.OnConnectTry(tryNumber); }
    void OnConnected() override;
    void OnFailed(TransportFailure why) override;
    void OnReceived(std::string_view bytes) override;
    void OnClosed() override;

    void GoOnWithHandshake(const TlsStep& step);
    void AskAboutServerKey();
    // Takes in what a receive brought once open.
    void TakeIn(std::string_view bytes);
    // Hands over the next block of what arrived, or the end once all is out.
    void HandOver();
    void Fail(TransportFailure why);
    // Closes the plain stream and stops the timers; reports nothing.
    void Stop();

    Scheduler& scheduler_;
    TlsEngine& engine_;
    ServerKeys& keys_;
    TransportEvents& events_;
    std::unique_ptr<Transport> plain_;
    std::unique_ptr<TlsConnection> tls_;
    Phase phase_ = Phase::Closed;
    std::string address_;
    std::uint16_t port_ = 0;
    // Arrived and not yet handed over.
    std::string plaintext_;
    // The server's end has been read: nothing more arrives.
    bool ended_ = false;
    // The plain stream is held while what arrived is handed over block by
    // block; the user's hold holds both.
    bool handingOver_ = false;
    bool held_ = false;
    Timer deadline_;
    Timer handOverTimer_;
};

}  // namespace quippet
