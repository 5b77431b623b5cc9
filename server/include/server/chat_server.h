// The server on the network: one acceptor, one session per connection, one
// chat room, one timer for every connection's deadline and one for the
// operator's files, all on the thread that runs the io_context.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <vector>

#include <asio.hpp>

#include "server/chat_room.h"
#include "server/log.h"
#include "server/operator_files.h"
#include "server/options.h"
#include "server/session.h"
#if defined(QUIPPET_TLS)
#include "server/tls_identity.h"
#endif

namespace quippet::server {

// Queues larger than this take their memory straight from the allocator.
inline constexpr std::size_t kLargestPooledQueue = 1 << 20;

class ChatServer final : private RoomOutput, private SessionHost {
public:
    // Reads the operator's files and the TLS certificate and key, then
    // listens; throws FileProblem when a file cannot be taken,
    // std::system_error when it cannot listen.
    ChatServer(asio::io_context& io, ServerOptions options, Logger log);

    asio::ip::tcp::endpoint LocalEndpoint() const {
        return listeners_.front().acceptor.local_endpoint();
    }
    // The TLS listener's, when there is one.
    std::optional<asio::ip::tcp::endpoint> TlsEndpoint() const;

    // Reads the ban file, the message of the day and the TLS certificate and
    // key again (SIGHUP without a config file).
    void Reload();
    // Takes the settings of a config file read again (SIGHUP): what can
    // change while it runs changes, each setting that needs a restart is
    // logged by name, and the operator's files are read again.
    void Reconfigure(const ServerOptions& next);

    // Stops accepting, tells every connection that the server is stopping
    // and closes it once the notice has gone out (or the linger time has
    // passed); the io_context then runs out of work. To be called on the
    // io_context's thread.
    void Stop();

private:
    // Each listener carries its connections on its own kind of channel.
    enum class Kind { Plain, Tls };
    struct Listener {
        Kind kind;
        asio::ip::tcp::acceptor acceptor;
        asio::steady_timer retry;
    };
    void Accept(Listener& listener);
    void OnAccept(Listener& listener, const asio::error_code& error, Socket socket);
    std::unique_ptr<Channel> MakeChannel(Kind kind, Socket socket);
    // Arms the timer for the soonest deadline when it comes before the one
    // the timer waits for; a timer that wakes to find nothing due waits again.
    void ArmSweep();
    void Sweep();
    // Every few seconds: the files that changed are read again, and a changed
    // history is written.
    void WatchFiles();
    bool FilesToWatch() const;

    void Send(ConnectionId to, const SharedText& text, Layout layout) override;
    void Close(ConnectionId connection) override;

    ChatRoom& Room() override { return room_; }
    void Log(std::string_view line) override { log_(line); }
    const ServerOptions& Options() const override { return options_; }
    void Forget(ConnectionId connection) override;
    // Logs the stop once the last session has ended.
    void FinishStopping();
    ConnectionDeadlines& Deadlines() override { return deadlines_; }
    void Schedule(DeadlineEntry& entry, Phase phase) override;
    void Backlog(std::ptrdiff_t bytes) override;
    std::pmr::memory_resource& QueueMemory() override { return queueMemory_; }
    void WaitToRelease();
    void RequestFlush(std::shared_ptr<Session> session) override;
    void Post(std::function<void()> task) override { asio::post(io_, std::move(task)); }
    void FlushAll();

    asio::io_context& io_;
    ServerOptions options_;
    Logger log_;
    ChatRoom room_;
    OperatorFiles files_;
#if defined(QUIPPET_TLS)
    std::optional<TlsIdentity> tls_;
#endif
    // The plain listener first, then the TLS one, if any; the addresses of
    // the list's items never change.
    std::deque<Listener> listeners_;
    ConnectionDeadlines deadlines_;
    asio::steady_timer sweep_;
    std::optional<ConnectionDeadlines::Clock::time_point> sweepAt_;  // while the timer waits
    asio::steady_timer watch_;
    // The queues' own memory, released as a whole once every queue is empty;
    // it outlives the sessions that take from it.
    std::pmr::unsynchronized_pool_resource queueMemory_{
        std::pmr::pool_options{0, kLargestPooledQueue}};
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions_;
    // Where every plain channel reads: a message is handled before the next
    // read.
    ReadBuffer readBuffer_;
    // Sessions with texts to write once the messages at hand are handled; the
    // spare keeps the memory of the list between rounds.
    std::vector<std::shared_ptr<Session>> toFlush_;
    std::vector<std::shared_ptr<Session>> flushing_;
    std::ptrdiff_t backlog_ = 0;              // bytes waiting in all the queues
    std::ptrdiff_t backlogSinceRelease_ = 0;  // bytes queued since memory was last released
    // The queues' freed memory goes back once they have stayed empty a while.
    asio::steady_timer release_;
    ConnectionDeadlines::Clock::time_point emptiedAt_{};
    bool releasePending_ = false;
    ConnectionId nextId_ = 1;
    bool watching_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
};

}  // namespace quippet::server
