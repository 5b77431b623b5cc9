#include "server/session.h"

#include <algorithm>

namespace quippet::server {

namespace {

// How long a closing connection may take to collect its last texts.
constexpr std::chrono::seconds kLinger{2};

// Queued texts handed to the socket in one write.
constexpr std::size_t kMaxTextsPerWrite = 64;

std::string Seconds(std::chrono::milliseconds duration) {
    std::string text = std::to_string(duration.count() / 1000);
    if (const auto millis = duration.count() % 1000; millis != 0) {
        const std::string fraction = std::to_string(1000 + millis).substr(1);
        text += "." + fraction.substr(0, fraction.find_last_not_of('0') + 1);
    }
    return text + " s";
}

}  // namespace

Session::Session(asio::ip::tcp::socket socket, ConnectionId id, SessionHost& host)
    : socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      id_(id),
      host_(host),
      deadline_(Clock::now(), host.Options().loginTimeout, host.Options().idleTimeout) {}

void Session::Start() {
    ArmTimer();
    Read();
}

void Session::Refuse(Notice notice) {
    Start();
    Send(std::make_shared<const std::string>(NoticeText(notice)));
    Dismiss("refused");
}

// While a write is under way, new texts gather in the queue and go out
// together in the next write: a busy connection takes fewer, larger writes.
void Session::Send(const SharedText& text) {
    if (state_ == State::Closed) {
        return;
    }
    if (queuedBytes_ + text->size() > kMaxQueuedBytes) {
        Leave("output queue full, the client does not read");
        return;
    }
    queue_.push_back(text);
    queuedBytes_ += text->size();
    if (writing_.empty()) {
        WriteQueued();
    }
}

void Session::CloseAfterSending() { Dismiss("refused"); }

void Session::Stop() {
    state_ = State::Closed;
    timer_.cancel();
    asio::error_code ignored;
    socket_.close(ignored);
}

void Session::Read() {
    socket_.async_read_some(
        asio::buffer(firstRead_),
        [self = shared_from_this()](const asio::error_code& error, std::size_t length) {
            self->OnRead(error, length);
        });
}

void Session::OnRead(const asio::error_code& error, std::size_t length) {
    if (state_ == State::Closed) {
        return;
    }
    if (error) {
        Leave(error == asio::error::eof ? "closed by the client"
                                        : "read failed: " + error.message());
        return;
    }
    deadline_.Heard(Clock::now());
    if (state_ == State::Open) {
        ChatRoom& room = host_.Room();
        const std::string_view start(firstRead_.data(), length);
        room.Receive(id_, length < firstRead_.size() ? start : ReadRest(start));
        if (deadline_.CurrentPhase() == ConnectionDeadline::Phase::LoggingIn &&
            room.IsLoggedIn(id_)) {
            deadline_.LoggedIn();
            ArmTimer();  // the idle timeout may end sooner than the login timeout
        }
    }
    // A closing connection is still read, and what comes is dropped, until
    // the client closes: closing with unread data would reset the connection
    // and could destroy the last texts before the client has them.
    if (state_ != State::Closed) {
        Read();
    }
}

// What has arrived behind a read that filled the first buffer belongs to the
// same message, up to what one read of a whole read buffer would have taken.
std::string_view Session::ReadRest(std::string_view start) {
    auto& whole = host_.WholeMessage();
    std::copy(start.begin(), start.end(), whole.begin());
    asio::error_code error;
    const std::size_t waiting = socket_.available(error);
    std::size_t rest = 0;
    if (!error && waiting > 0) {
        const auto room = std::min(waiting, whole.size() - start.size());
        rest = socket_.read_some(asio::buffer(whole.data() + start.size(), room), error);
    }
    // A failed read shows again, and is handled, at the next read.
    return {whole.data(), start.size() + (error ? 0 : rest)};
}

void Session::WriteQueued() {
    const auto count = std::min(queue_.size(), kMaxTextsPerWrite);
    for (std::size_t i = 0; i < count; ++i) {
        writing_.push_back(asio::buffer(*queue_[i]));
    }
    asio::async_write(socket_, writing_,
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                          self->OnWritten(error);
                      });
}

void Session::OnWritten(const asio::error_code& error) {
    if (state_ == State::Closed) {
        return;
    }
    if (error) {
        Leave("write failed: " + error.message());
        return;
    }
    for (const auto& written : writing_) {
        queuedBytes_ -= written.size();
        queue_.pop_front();
    }
    writing_.clear();
    if (!queue_.empty()) {
        WriteQueued();
    } else if (state_ == State::Draining) {
        asio::error_code ignored;
        socket_.shutdown(asio::socket_base::shutdown_send, ignored);
    }
}

// The timer is moved only when the deadline comes sooner; when a read has
// pushed it later, the timer wakes early and simply waits again.
void Session::ArmTimer() {
    timer_.expires_at(deadline_.When());
    timer_.async_wait(
        [self = shared_from_this()](const asio::error_code& error) { self->OnTimer(error); });
}

void Session::OnTimer(const asio::error_code& error) {
    if (error == asio::error::operation_aborted || state_ == State::Closed) {
        return;
    }
    if (Clock::now() < deadline_.When()) {
        ArmTimer();
        return;
    }
    switch (deadline_.CurrentPhase()) {
        case ConnectionDeadline::Phase::LoggingIn:
            TimeOut(Notice::LoginTimeout);
            break;
        case ConnectionDeadline::Phase::LoggedIn:
            TimeOut(Notice::IdleTimeout);
            break;
        case ConnectionDeadline::Phase::Closing:
            Finish();
            break;
    }
}

void Session::TimeOut(Notice notice) {
    const auto after = deadline_.Timeout();
    Send(std::make_shared<const std::string>(NoticeText(notice)));
    Dismiss(std::string(NoticeLogText(notice)) + " (" + Seconds(after) + ")");
}

void Session::Dismiss(std::string_view reason) {
    if (state_ != State::Open) {
        return;
    }
    Depart(reason);
    state_ = State::Draining;
    deadline_.Closing(Clock::now() + kLinger);
    ArmTimer();
    if (writing_.empty()) {
        asio::error_code ignored;
        socket_.shutdown(asio::socket_base::shutdown_send, ignored);
    }
}

void Session::Leave(std::string_view reason) {
    if (state_ == State::Open) {
        Depart(reason);
    }
    Finish();
}

// The room hears of it only after the current message: this may run while
// the room is sending to many connections.
void Session::Depart(std::string_view reason) {
    ChatRoom& room = host_.Room();
    host_.Log("close " + room.Label(id_) + ": " + std::string(reason));
    asio::post(socket_.get_executor(), [&room, id = id_] { room.Disconnect(id); });
}

void Session::Finish() {
    const auto keep = shared_from_this();
    state_ = State::Closed;
    timer_.cancel();
    asio::error_code ignored;
    socket_.close(ignored);
    host_.Forget(id_);
}

}  // namespace quippet::server
