/*
 * Carries bytes over a socket without blocking: it waits until the socket is ready, or tries a
 * write at once, and reports through a callback. The waits hold a bare this, so the channel must
 * outlive them. Read text is a view into a buffer owned elsewhere and must be used before that
 * buffer is filled again. One write runs at a time, kept in writing_ and written_.
 */
#include "server/channel.h"

namespace quippet::server {

namespace {

bool WouldBlock(const asio::error_code& error) {
    return error == asio::error::would_block || error == asio::error::try_again;
}

}  // namespace

PlainChannel::PlainChannel(Socket socket, ReadBuffer& sharedBuffer)
    : socket_(std::move(socket)), buffer_(sharedBuffer) {}

void PlainChannel::Open(Done done) {
    asio::error_code ignored;
    socket_.non_blocking(true, ignored);
    done({});
}

void PlainChannel::Read(Got got) {
    socket_.async_wait(asio::socket_base::wait_read,
                       [this, got = std::move(got)](const asio::error_code& error) mutable {
                           asio::error_code readError = error;
                           const std::size_t length =
                               readError ? 0 : socket_.read_some(asio::buffer(buffer_), readError);
                           // A socket reported as ready may still have nothing to read; that is no
                           // error, so the wait starts over.
                           if (WouldBlock(readError)) {
                               Read(std::move(got));
                               return;
                           }
                           got(readError, std::string_view(buffer_.data(), length));
                       });
}

// The callback may run before this returns, when the socket takes the whole text at once.
void PlainChannel::Write(std::shared_ptr<const std::string> text, Done done) {
    writing_ = std::move(text);
    written_ = 0;
    WriteOut(std::move(done));
}

void PlainChannel::WriteOut(Done done) {
    asio::error_code error;
    // A write that would block adds 0 and falls through to the wait below.
    written_ += socket_.write_some(asio::buffer(*writing_) + written_, error);
    if (error && !WouldBlock(error)) {
        writing_.reset();
        done(error);
    } else if (written_ < writing_->size()) {
        socket_.async_wait(asio::socket_base::wait_write,
                           [this, done = std::move(done)](const asio::error_code& waitError) {
                               if (waitError) {
                                   writing_.reset();
                                   done(waitError);
                               } else {
                                   WriteOut(done);
                               }
                           });
    } else {
        // Released before the callback, which may start the next write; a reset after it would
        // drop that write's text.
        writing_.reset();
        done({});
    }
}

void PlainChannel::ShutdownSend() {
    asio::error_code ignored;
    socket_.shutdown(asio::socket_base::shutdown_send, ignored);
}

void PlainChannel::Close() {
    asio::error_code ignored;
    socket_.close(ignored);
}

}  // namespace quippet::server
