#include "server/tls_channel.h"

namespace quippet::server {

TlsChannel::TlsChannel(Socket socket, std::shared_ptr<asio::ssl::context> context,
                       std::chrono::milliseconds handshakeTimeout)
    : context_(std::move(context)),
      stream_(std::move(socket), *context_),
      deadline_(stream_.get_executor()),
      handshakeTimeout_(handshakeTimeout) {}

// A client that never finishes its handshake holds no place for long: the
// socket is closed under it when the deadline passes.
void TlsChannel::Open(Done done) {
    deadline_.expires_after(handshakeTimeout_);
    deadline_.async_wait([this](const asio::error_code& error) {
        if (!error) {
            timedOut_ = true;
            asio::error_code ignored;
            stream_.lowest_layer().close(ignored);
        }
    });
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [this, done = std::move(done)](const asio::error_code& error) {
                                deadline_.cancel();
                                done(timedOut_ ? asio::error::timed_out : error);
                            });
}

void TlsChannel::Read(Got got) {
    reader_ = std::move(got);
    stream_.async_read_some(
        asio::buffer(buffer_), [this](const asio::error_code& error, std::size_t length) {
            if (closing_ && error == asio::error::operation_aborted) {
                SendClose();
                return;
            }
            Got got = std::move(reader_);
            reader_ = nullptr;
            // A client that closes without TLS's own close
            // has closed all the same.
            got(error == asio::ssl::error::stream_truncated ? asio::error::eof : error,
                std::string_view(buffer_.data(), length));
        });
}

void TlsChannel::Write(std::shared_ptr<const std::string> text, Done done) {
    const auto bytes = asio::buffer(*text);
    asio::async_write(stream_, bytes,
                      [text = std::move(text), done = std::move(done)](
                          const asio::error_code& error, std::size_t) { done(error); });
}

void TlsChannel::ShutdownSend() {
    if (closing_) {
        return;
    }
    closing_ = true;
    if (reader_) {
        asio::error_code ignored;
        stream_.lowest_layer().cancel(ignored);  // its handler sends the close
    } else {
        SendClose();
    }
}

// The stream takes one read and one write at a time, and its close is both.
void TlsChannel::SendClose() {
    stream_.async_shutdown([this](const asio::error_code&) {
        if (reader_) {
            Got got = std::move(reader_);
            reader_ = nullptr;
            got(asio::error::eof, {});
        }
    });
}

void TlsChannel::Close() {
    deadline_.cancel();
    asio::error_code ignored;
    stream_.lowest_layer().close(ignored);
}

}  // namespace quippet::server
