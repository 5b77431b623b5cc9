// What carries a session's bytes: a plain TCP socket, or TLS over one. A
// session reads one message at a time and writes one text at a time through
// it, and never touches the socket itself.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <asio.hpp>

#include "protocol/wire.h"

namespace quippet::server {

// A read buffer one byte larger than any text, so that a read which fills it
// shows a message that is too long.
inline constexpr std::size_t kReadBufferBytes = protocol::kMaxTextBytes + 1;
using ReadBuffer = std::array<char, kReadBufferBytes>;

using Socket = asio::basic_stream_socket<asio::ip::tcp, asio::io_context::executor_type>;

class Channel {
public:
    using Done = std::function<void(const asio::error_code&)>;
    // The bytes of one read, valid during the call.
    using Got = std::function<void(const asio::error_code&, std::string_view)>;

    virtual ~Channel() = default;

    // Calls `done` once texts can go both ways (at once, over a plain
    // socket; after the handshake, over TLS).
    virtual void Open(Done done) = 0;
    // Calls `got` with the next read; a read that is under way when the
    // channel closes ends with an error.
    virtual void Read(Got got) = 0;
    // Writes the whole text, then calls `done`; the text lives until then.
    virtual void Write(std::shared_ptr<const std::string> text, Done done) = 0;
    // Nothing more will be written: the peer is told so.
    virtual void ShutdownSend() = 0;
    virtual void Close() = 0;
};

// A plain socket. An idle connection holds no buffer: it waits until
// something can be read, then reads it into the one buffer every plain
// channel of a thread shares (a message is handled before the next read).
// What the socket takes at once is written at once, which costs no waiting
// operation; only the rest waits for room.
class PlainChannel final : public Channel {
public:
    PlainChannel(Socket socket, ReadBuffer& sharedBuffer);

    void Open(Done done) override;
    void Read(Got got) override;
    void Write(std::shared_ptr<const std::string> text, Done done) override;
    void ShutdownSend() override;
    void Close() override;

private:
    void WriteOut(Done done);

    Socket socket_;
    ReadBuffer& buffer_;
    std::shared_ptr<const std::string> writing_;
    std::size_t written_ = 0;
};

}  // namespace quippet::server
