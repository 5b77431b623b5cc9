// One client connection: its reads go to the room as messages, the room's
// texts go out through a bounded, paced queue, and the connection ends on a
// timeout, an error, or a reader too slow to keep up. Its bytes go through a
// Channel: plain or TLS.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include <asio.hpp>

#include "protocol/wire.h"
#include "server/channel.h"
#include "server/chat_room.h"
#include "server/connection_deadlines.h"
#include "server/options.h"

namespace quippet::server {

class Session;

// What a session needs from the server that holds it.
class SessionHost {
public:
    virtual ChatRoom& Room() = 0;
    virtual void Log(std::string_view line) = 0;
    virtual const ServerOptions& Options() const = 0;
    // The session has ended: the host lets go of it.
    virtual void Forget(ConnectionId connection) = 0;
    // The one clock of every session's deadline and pace; Schedule also puts
    // the entry's time in the phase on it.
    virtual ConnectionDeadlines& Deadlines() = 0;
    virtual void Schedule(DeadlineEntry& entry, Phase phase) = 0;
    // Texts of this many bytes more, or fewer, wait in a session's queue or
    // its write under way.
    virtual void Backlog(std::ptrdiff_t bytes) = 0;
    // Where the queues take their memory: apart from the long-lived objects,
    // so that what a burst of texts took goes back as whole pages.
    virtual std::pmr::memory_resource& QueueMemory() = 0;
    // The session's Flush is called once the messages already at hand have
    // been handled.
    virtual void RequestFlush(std::shared_ptr<Session> session) = 0;
    // Runs the task after the current one, on the host's thread.
    virtual void Post(std::function<void()> task) = 0;

protected:
    ~SessionHost() = default;
};

// A session's place among those waiting for their pace (Phase::Pacing).
struct PaceEntry : DeadlineEntry {
    explicit PaceEntry(Session& owner) : session(owner) {}
    Session& session;
};

// The session's place among the host's deadlines is its own: the host's
// sweep calls Expire when its time has run out, and Paced when its pace has.
class Session : public std::enable_shared_from_this<Session>, public DeadlineEntry {
public:
    // Texts waiting for a reader beyond this many bytes mean the reader has
    // stalled: the connection is closed rather than letting memory grow.
    static constexpr std::size_t kMaxQueuedBytes = std::size_t{256} * 1024;
    // How long a closing connection may take to collect its last texts.
    static constexpr std::chrono::milliseconds kLinger{2000};

    Session(std::unique_ptr<Channel> channel, ConnectionId id, SessionHost& host);

    // Opens the channel, then starts reading; the login time of a connection
    // the room knows starts at once.
    void Start();
    // Tells a connection the room never saw why it is turned away, then
    // closes it.
    void Refuse(Notice notice);
    // Queues a text; none is taken once the session closes.
    void Send(const SharedText& text, Layout layout);
    // Closes once what was sent has gone out; texts sent after this call are
    // dropped.
    void CloseAfterSending(std::string_view reason);
    // Closes at once and quietly: the server is stopping, or a closing
    // connection has had its time.
    void Stop();
    // The time of the current phase has run out; the session is no longer
    // among the host's deadlines.
    void Expire();
    // Writes what waits, as the pace allows.
    void Flush();
    // The pace since the last write has passed: what waits may go.
    void Paced();

private:
    using Clock = ConnectionDeadlines::Clock;

    enum class State {
        Open,
        Draining,  // the room is done with it: the last texts go out, then it closes
        Closed,
    };

    struct Queued {
        SharedText text;
        Layout layout;
    };

    void OnOpen(const asio::error_code& error);
    void WaitForMessage();
    void OnRead(const asio::error_code& error, std::string_view message);
    void WriteWhenDue();
    bool Due() const;
    void WriteNext();
    void StartWrite(SharedText text);
    void OnWritten(const asio::error_code& error);
    bool Idle() const { return queue_.empty() && !writing_; }
    void TimeOut(Notice notice);

    // The ways out: Dismiss lets queued texts go first, Leave closes at once.
    // Both log the departure (unless the reason is empty) and have the room
    // announce it.
    void Dismiss(std::string_view reason);
    void Leave(std::string_view reason);
    void Depart(std::string_view reason);
    void Finish();
    // Bytes more, or fewer, to write; the host counts them too.
    void Count(std::ptrdiff_t bytes);
    // Lets go of what waits to be written.
    void DropQueue();

    std::unique_ptr<Channel> channel_;
    ConnectionId id_;
    SessionHost& host_;
    State state_ = State::Open;
    // Texts not yet written, from `queueHead_` on. The queue is let go of
    // whenever it runs empty, so that an idle connection holds none.
    std::pmr::vector<Queued> queue_;
    std::size_t queueHead_ = 0;
    std::size_t queuedBytes_ = 0;  // of the queue and the write under way
    SharedText writing_;           // the text of the write under way
    bool open_ = false;            // the channel carries texts
    // Listed from each write until the pacing time has passed; with pacing
    // off, never. Nothing of it is allocated.
    PaceEntry pace_{*this};
    bool flushRequested_ = false;
    bool flushing_ = false;  // a backlog goes out without pacing until it is gone
};

}  // namespace quippet::server
