// TLS over a socket, through Asio's SSL stream: the handshake first, within a
// deadline, then reads and writes of the plain text.
#pragma once

#include <chrono>
#include <memory>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "server/channel.h"

namespace quippet::server {

class TlsChannel final : public Channel {
public:
    // The context is the certificate and key the server has now; a reload
    // that replaces it leaves this connection its own.
    TlsChannel(Socket socket, std::shared_ptr<asio::ssl::context> context,
               std::chrono::milliseconds handshakeTimeout);

    void Open(Done done) override;
    void Read(Got got) override;
    void Write(std::shared_ptr<const std::string> text, Done done) override;
    // Tells the peer with TLS's own close: the read under way gives way to
    // it, and reports the end once the peer has answered or gone.
    void ShutdownSend() override;
    void Close() override;

private:
    void SendClose();

    std::shared_ptr<asio::ssl::context> context_;
    asio::ssl::stream<Socket> stream_;
    asio::steady_timer deadline_;
    std::chrono::milliseconds handshakeTimeout_;
    // Each TLS connection reads into a buffer of its own: its reads are
    // operations of the stream, under way side by side.
    ReadBuffer buffer_{};
    Got reader_;  // of the read under way, while one is
    bool timedOut_ = false;
    bool closing_ = false;
};

}  // namespace quippet::server
