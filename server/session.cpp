#include "server/session.h"

#include <algorithm>

namespace quippet::server {

namespace {

// Past this many written texts the queue's front is let go of.
constexpr std::size_t kQueueCompaction = 64;

std::string Seconds(std::chrono::milliseconds duration) {
    std::string text = std::to_string(duration.count() / 1000);
    if (const auto millis = duration.count() % 1000; millis != 0) {
        const std::string fraction = std::to_string(1000 + millis).substr(1);
        text += "." + fraction.substr(0, fraction.find_last_not_of('0') + 1);
    }
    return text + " s";
}

}  // namespace

Session::Session(std::unique_ptr<Channel> channel, ConnectionId id, SessionHost& host)
    : channel_(std::move(channel)), id_(id), host_(host), queue_(&host.QueueMemory()) {}

void Session::Start() {
    host_.Schedule(*this, Phase::LoggingIn);
    channel_->Open(
        [self = shared_from_this()](const asio::error_code& error) { self->OnOpen(error); });
}

// What waits goes out once the channel is open (a refusal, over TLS).
void Session::OnOpen(const asio::error_code& error) {
    if (state_ == State::Closed) {
        return;
    }
    if (error) {
        Leave("TLS handshake failed: " + error.message());
        return;
    }
    open_ = true;
    WaitForMessage();
    if (state_ == State::Draining && Idle()) {
        channel_->ShutdownSend();
    } else {
        WriteWhenDue();
    }
}

void Session::Refuse(Notice notice) {
    Start();
    Send(std::make_shared<const std::string>(NoticeText(notice)), Layout::Joinable);
    Dismiss("");  // the room's log line about the refusal tells it
}

void Session::Send(const SharedText& text, Layout layout) {
    if (state_ != State::Open) {
        return;  // the room is done with it: its last texts are on their way
    }
    if (queuedBytes_ + text->size() > kMaxQueuedBytes) {
        Leave("output queue full, the client does not read");
        return;
    }
    Count(static_cast<std::ptrdiff_t>(text->size()));
    queue_.push_back({text, layout});
    if (queuedBytes_ > protocol::kMaxTextBytes) {
        ConnectionDeadlines::Leave(pace_);  // a backlog waits for nothing
    }
    // Not due: the end of the pace writes it.
    if (!writing_ && !flushRequested_ && Due()) {
        // What else the messages at hand send it goes out in the same write.
        flushRequested_ = true;
        host_.RequestFlush(shared_from_this());
    }
}

void Session::Flush() {
    flushRequested_ = false;
    if (state_ != State::Closed) {
        WriteWhenDue();
    }
}

void Session::CloseAfterSending(std::string_view reason) { Dismiss(reason); }

void Session::Paced() {
    if (state_ != State::Closed) {
        WriteWhenDue();
    }
}

void Session::Stop() {
    state_ = State::Closed;
    ConnectionDeadlines::Leave(*this);
    ConnectionDeadlines::Leave(pace_);
    DropQueue();
    channel_->Close();
}

void Session::WaitForMessage() {
    channel_->Read(
        [self = shared_from_this()](const asio::error_code& error, std::string_view message) {
            self->OnRead(error, message);
        });
}

void Session::OnRead(const asio::error_code& error, std::string_view message) {
    if (state_ == State::Closed) {
        return;
    }
    if (error) {
        Leave(error == asio::error::eof ? "closed by the client"
                                        : "read failed: " + error.message());
        return;
    }
    host_.Deadlines().Heard(*this, Clock::now());
    if (state_ == State::Open) {
        ChatRoom& room = host_.Room();
        room.Receive(id_, message);
        if (CurrentPhase() == Phase::LoggingIn && room.IsLoggedIn(id_)) {
            host_.Schedule(*this, Phase::LoggedIn);
        }
    }
    // A closing connection is still read, and what comes is dropped, until
    // the client closes: closing with unread data would reset the connection
    // and could destroy the last texts before the client has them.
    if (state_ != State::Closed) {
        WaitForMessage();
    }
}

// Writes are a pacing interval apart, so that a client reading one block per
// poll finds each write in a block of its own; what waits meanwhile goes out
// together. More than one text's worth waiting is more than such a client
// reads at its pace anyway: it goes out at once, since losing nothing matters
// more than the layout of the lines.
void Session::WriteWhenDue() {
    if (!open_ || writing_ || queue_.empty()) {
        return;
    }
    flushing_ = flushing_ || queuedBytes_ > protocol::kMaxTextBytes;
    if (Due()) {
        WriteNext();
    }
}

bool Session::Due() const { return flushing_ || !pace_.Listed(); }

// The waiting texts that fit in one text, with a line end between each two,
// so that each starts a line of its own in the client's block; a text that
// must stand alone goes in a write of its own.
void Session::WriteNext() {
    const auto first = queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_);
    auto end = first + 1;
    std::size_t bytes = first->text->size();
    if (first->layout == Layout::Joinable) {
        for (; end != queue_.end() && end->layout == Layout::Joinable &&
               bytes + protocol::kLineEnd.size() + end->text->size() <= protocol::kMaxTextBytes;
             ++end) {
            bytes += protocol::kLineEnd.size() + end->text->size();
        }
    }
    const std::size_t lineEndBytes =
        protocol::kLineEnd.size() * static_cast<std::size_t>(end - first - 1);
    SharedText text = first->text;
    if (end - first > 1) {
        std::string joined;
        joined.reserve(bytes);
        for (auto next = first; next != end; ++next) {
            joined.append(next == first ? "" : protocol::kLineEnd).append(*next->text);
        }
        // The line ends go out with the texts and are counted with them.
        Count(static_cast<std::ptrdiff_t>(lineEndBytes));
        text = std::make_shared<const std::string>(std::move(joined));
    }
    queueHead_ += static_cast<std::size_t>(end - first);
    if (queueHead_ == queue_.size()) {
        queue_ = std::pmr::vector<Queued>(
            queue_.get_allocator());  // lets go of its memory, as clear() would not
        queueHead_ = 0;
    } else if (queueHead_ >= kQueueCompaction) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
        queueHead_ = 0;
    }
    StartWrite(std::move(text));
}

// Nothing may touch the session after a Leave here: it may have been the last
// to hold it.
void Session::StartWrite(SharedText text) {
    writing_ = std::move(text);
    if (host_.Options().pacing.count() != 0) {
        host_.Schedule(pace_, Phase::Pacing);
    }
    channel_->Write(writing_, [self = shared_from_this()](const asio::error_code& error) {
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
    Count(-static_cast<std::ptrdiff_t>(writing_->size()));
    writing_.reset();
    if (!queue_.empty()) {
        WriteWhenDue();
        return;
    }
    flushing_ = false;
    if (state_ == State::Draining) {
        channel_->ShutdownSend();
    }
}

void Session::Expire() {
    switch (CurrentPhase()) {
        case Phase::LoggingIn:
            TimeOut(Notice::LoginTimeout);
            break;
        case Phase::LoggedIn:
            TimeOut(Notice::IdleTimeout);
            break;
        case Phase::Closing:
            Finish();
            break;
        case Phase::Pacing:  // the session's own entry never waits for a pace
            break;
    }
}

void Session::TimeOut(Notice notice) {
    const auto after = host_.Deadlines().Timeout(CurrentPhase());
    Send(std::make_shared<const std::string>(NoticeText(notice)), Layout::Joinable);
    Dismiss(std::string(NoticeLogText(notice)) + " (" + Seconds(after) + ")");
}

void Session::Dismiss(std::string_view reason) {
    if (state_ != State::Open) {
        return;
    }
    Depart(reason);
    state_ = State::Draining;
    host_.Schedule(*this, Phase::Closing);
    if (Idle() && open_) {
        channel_->ShutdownSend();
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
    if (!reason.empty()) {
        host_.Log("close " + room.Label(id_) + ": " + std::string(reason));
    }
    host_.Post([&room, id = id_] { room.Disconnect(id); });
}

void Session::Finish() {
    const auto keep = shared_from_this();
    Stop();
    host_.Forget(id_);
}

void Session::Count(std::ptrdiff_t bytes) {
    queuedBytes_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(queuedBytes_) + bytes);
    host_.Backlog(bytes);
}

void Session::DropQueue() {
    Count(-static_cast<std::ptrdiff_t>(queuedBytes_));
    queue_ = std::pmr::vector<Queued>(queue_.get_allocator());
    queueHead_ = 0;
}

}  // namespace quippet::server
