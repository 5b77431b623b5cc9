/*
 * Ties the sockets to the room: a connection accepted on a plain or TLS listener becomes a session
 * under a fresh ID, is entered in sessions_, and starts unless the room refuses it. The room's
 * answers come back through Send and Close, which find the session by that ID. One sweep timer
 * serves all the connection deadlines, while separate timers look at the operator's files and give
 * memory back after a backlog. Stop tells the sessions to close, and the last one to leave through
 * Forget completes the shutdown.
 */
#include "server/chat_server.h"

#include <chrono>

#include "server/freed_memory.h"
#include "server/keep_alive.h"
#if defined(QUIPPET_TLS)
#include "server/tls_channel.h"
#endif

namespace quippet::server {

namespace {

// Accepting fails mostly when the process is out of file handles; trying
// again at once would only spin.
constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

// Queued texts are many small pieces all over the heap: when the queues have
// held this much since the last time and have all stayed empty for a while,
// as after a storm of logins, what they took goes back to the system.
constexpr std::ptrdiff_t kReleaseAfterBacklogBytes = 1 << 20;
constexpr std::chrono::milliseconds kReleaseWhenQuietFor{100};

// How often the operator's files are looked at.
constexpr std::chrono::seconds kWatchInterval{2};

std::string AddressText(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

std::string EndpointText(const asio::ip::tcp::endpoint& endpoint) {
    const std::string address = AddressText(endpoint.address());
    const bool bracketed = address.find(':') != std::string::npos;
    return (bracketed ? "[" + address + "]" : address) + ":" + std::to_string(endpoint.port());
}

// These asio calls are given no error code and so throw: an address that does not parse or a port
// already taken leaves the ChatServer constructor as an exception, before anything is accepted.
asio::ip::tcp::acceptor Listen(asio::io_context& io, const ListenAt& at) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(at.address), at.port);
    asio::ip::tcp::acceptor acceptor(io, endpoint.protocol());
#ifndef _WIN32
    // On Windows this option would let another program take the port too.
    acceptor.set_option(asio::socket_base::reuse_address(true));
#endif
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    return acceptor;
}

}  // namespace

ChatServer::ChatServer(asio::io_context& io, ServerOptions options, Logger log)
    : io_(io),
      options_(std::move(options)),
      log_(std::move(log)),
      room_(*this, log_, options_.room,
            {[] { return std::time(nullptr); },
             [](std::time_t time) { return LocalTimeText("%Y-%m-%d %H:%M:%S", time); },
             [] { return ConnectionDeadlines::Clock::now(); }}),
      files_(options_, room_, log_),
      deadlines_(options_.loginTimeout, options_.idleTimeout, Session::kLinger, options_.pacing),
      sweep_(io),
      watch_(io),
      release_(io) {
#if defined(QUIPPET_TLS)
    if (options_.Tls()) {
        tls_.emplace(options_.tlsCert, options_.tlsKey, log_);
    }
#endif
    const Listener& plain = listeners_.emplace_back(
        Listener{Kind::Plain, Listen(io, {options_.listenAddress, options_.listenPort}),
                 asio::steady_timer(io)});
    // Asked of the acceptor rather than the options, since port 0 leaves the choice of the port to
    // the system.
    log_("listening on " + EndpointText(plain.acceptor.local_endpoint()));
#if defined(QUIPPET_TLS)
    if (tls_) {
        Listener& tls = listeners_.emplace_back(
            Listener{Kind::Tls, Listen(io, options_.TlsListenAt()), asio::steady_timer(io)});
        log_("listening for TLS on " + EndpointText(tls.acceptor.local_endpoint()) +
             ", the key's pin " + tls_->Pin());
    }
#endif
    // Accept's handlers keep a reference to their listener, so accepting begins only when
    // listeners_ is complete and nothing more is added to it.
    for (Listener& listener : listeners_) {
        Accept(listener);
    }
    if (FilesToWatch()) {
        WatchFiles();
    }
}

// The plain listener is entered first and the TLS one, if any, second, so a single entry means TLS
// is off.
std::optional<asio::ip::tcp::endpoint> ChatServer::TlsEndpoint() const {
    if (listeners_.size() < 2) {
        return std::nullopt;
    }
    return listeners_.back().acceptor.local_endpoint();
}

void ChatServer::Reconfigure(const ServerOptions& next) {
    std::string taken;
    for (const std::string_view setting : ChangedSettings(options_, next)) {
        if (NeedsRestart(setting)) {
            log_(std::string(setting) + " needs a restart: the server goes on as it started");
        } else {
            taken += (taken.empty() ? "" : ", ") + std::string(setting);
        }
    }
    // The room's options are replaced as a whole, so the history size is put back afterwards: a
    // server started with 50 lines and now given 100 stays at 50.
    const std::size_t historyLines = options_.room.historyLines;
    options_.room = next.room;
    options_.room.historyLines = historyLines;
    options_.banFile = next.banFile;
    options_.motdFile = next.motdFile;
    room_.SetRules(options_.room);
    files_.Configure(options_);
#if defined(QUIPPET_TLS)
    // Turning TLS on or off is a change of tls-listen's, which needs a restart.
    if (tls_ && next.Tls()) {
        options_.tlsCert = next.tlsCert;
        options_.tlsKey = next.tlsKey;
        tls_->Configure(next.tlsCert, next.tlsKey);
    }
#endif
    if (!taken.empty()) {
        log_("took the changed " + taken);
    }
    // The watch rearms itself, so it is started here only if it is not yet running, as when the
    // server began with nothing to watch.
    if (FilesToWatch() && !watching_) {
        WatchFiles();
    }
}

void ChatServer::Reload() {
    files_.Reload(true);
#if defined(QUIPPET_TLS)
    if (tls_) {
        tls_->Reload(true);
    }
#endif
}

bool ChatServer::FilesToWatch() const {
#if defined(QUIPPET_TLS)
    if (tls_) {
        return true;
    }
#endif
    return files_.Any();
}

// Every client is told before its connection closes; the server has stopped
// once the last has collected its notice or had its linger time.
void ChatServer::Stop() {
    if (stopping_) {
        return;
    }
    // Set before the acceptors close: an accept that has already completed, with its handler still
    // queued, then finds it and makes no new session.
    stopping_ = true;
    for (Listener& listener : listeners_) {
        asio::error_code ignored;
        listener.acceptor.close(ignored);
        listener.retry.cancel();
    }
    // The sweep timer is left running, because it ends the sessions whose linger time is up;
    // FinishStopping cancels it.
    watch_.cancel();
    release_.cancel();
    const auto notice = std::make_shared<const std::string>(NoticeText(Notice::Stopping));
    // Forget erases from sessions_, so the loop goes over a copy, which stays valid and keeps each
    // session alive should one end while it is being told.
    for (const auto& [id, session] : std::unordered_map(sessions_)) {
        session->Send(notice, Layout::Joinable);
        session->CloseAfterSending(NoticeLogText(Notice::Stopping));
    }
    files_.SaveHistory();
    // With no sessions open no Forget will follow, so the stop has to be completed from here.
    FinishStopping();
}

void ChatServer::Forget(ConnectionId connection) {
    sessions_.erase(connection);
    FinishStopping();
}

void ChatServer::FinishStopping() {
    if (!stopping_ || stopped_ || !sessions_.empty()) {
        return;
    }
    stopped_ = true;
    sweep_.cancel();
    log_("stopped");
}

void ChatServer::Accept(Listener& listener) {
    listener.acceptor.async_accept(io_,
                                   [this, &listener](const asio::error_code& error, Socket socket) {
                                       OnAccept(listener, error, std::move(socket));
                                   });
}

void ChatServer::OnAccept(Listener& listener, const asio::error_code& error, Socket socket) {
    if (stopping_) {
        return;
    }
    if (error) {
        log_("error: accepting a connection failed: " + error.message());
        listener.retry.expires_after(kAcceptRetryDelay);
        listener.retry.async_wait([this, &listener](const asio::error_code& waitError) {
            if (!waitError && !stopping_) {
                Accept(listener);
            }
        });
        return;
    }
    // The next accept is under way before this connection is looked at, so the early returns below
    // cannot end the accepting.
    Accept(listener);

    asio::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError);
    if (peerError) {
        log_("error: a connection went away before it was served: " + peerError.message());
        return;
    }
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    KeepConnectionAlive(socket.native_handle(), options_.keepAlive);

    const ConnectionId id = nextId_++;
    auto session = std::make_shared<Session>(MakeChannel(listener.kind, std::move(socket)), id,
                                             static_cast<SessionHost&>(*this));
    // Send and Close silently skip an ID that is not in sessions_, so the session is entered
    // before the room hears of it and may answer.
    sessions_.emplace(id, session);
    // A refusal is the room's to log: a storm of them makes a line a few
    // seconds apart.
    if (const auto refusal = room_.Connect(id, AddressText(peer.address()))) {
        session->Refuse(*refusal);
        return;
    }
    log_("connect #" + std::to_string(id) + " from " + EndpointText(peer) +
         (listener.kind == Kind::Tls ? " over TLS" : ""));
    session->Start();
}

std::unique_ptr<Channel> ChatServer::MakeChannel(Kind kind, Socket socket) {
#if defined(QUIPPET_TLS)
    if (kind == Kind::Tls) {
        // A TLS listener exists only if the constructor set tls_, so it can be used here without a
        // test.
        return std::make_unique<TlsChannel>(std::move(socket), tls_->Context(),
                                            options_.tlsHandshakeTimeout);
    }
#endif
    (void)kind;
    return std::make_unique<PlainChannel>(std::move(socket), readBuffer_);
}

void ChatServer::Send(ConnectionId to, const SharedText& text, Layout layout) {
    // The session keeps itself alive should sending end it.
    if (const auto found = sessions_.find(to); found != sessions_.end()) {
        found->second->Send(text, layout);
    }
}

void ChatServer::Close(ConnectionId connection) {
    if (const auto found = sessions_.find(connection); found != sessions_.end()) {
        // This second owner keeps the session alive through the call, even if Forget drops the
        // map's entry meanwhile.
        const auto session = found->second;
        session->CloseAfterSending("refused");
    }
}

void ChatServer::Schedule(DeadlineEntry& entry, Phase phase) {
    deadlines_.Enter(entry, phase, ConnectionDeadlines::Clock::now());
    ArmSweep();
}

// sweepAt_ is the moment the timer now waits for, and only an earlier deadline moves it: while
// waiting for second 30, one at 40 changes nothing, but one at 10 starts the wait anew. Waking too
// early does no harm, as Sweep then finds nothing expired and arms the timer again.
void ChatServer::ArmSweep() {
    const auto next = deadlines_.Next();
    if (stopped_ || !next || (sweepAt_ && *sweepAt_ <= *next)) {
        return;
    }
    sweepAt_ = next;
    sweep_.expires_at(*next);  // ends the wait for a later deadline
    sweep_.async_wait([this](const asio::error_code& error) {
        // A wait cut short by a newer one must leave sweepAt_ alone, because it already holds the
        // newer wait's moment.
        if (error != asio::error::operation_aborted) {
            sweepAt_.reset();
            Sweep();
        }
    });
}

void ChatServer::Sweep() {
    const auto now = ConnectionDeadlines::Clock::now();
    while (DeadlineEntry* entry = deadlines_.TakeExpired(now)) {
        // Either may end the session: it stays alive until it has done.
        if (entry->CurrentPhase() == Phase::Pacing) {
            static_cast<PaceEntry&>(*entry).session.shared_from_this()->Paced();
        } else {
            static_cast<Session&>(*entry).shared_from_this()->Expire();
        }
    }
    ArmSweep();
}

// The next wait begins only after the files have been looked at, so two rounds never overlap;
// cancelling the wait ends the chain.
void ChatServer::WatchFiles() {
    watching_ = true;
    watch_.expires_after(kWatchInterval);
    watch_.async_wait([this](const asio::error_code& error) {
        if (error) {
            return;
        }
        files_.Reload(false);
#if defined(QUIPPET_TLS)
        if (tls_) {
            tls_->Reload(false);
        }
#endif
        files_.SaveHistory();
        WatchFiles();
    });
}

// Takes a change in the queued bytes: backlog_ is the running balance, while backlogSinceRelease_
// adds up the increases alone. With +600000, -600000, +500000 and -500000 the balance is 0 twice,
// but only the second time has the sum, 1100000, passed the limit of 1048576 and a release is
// planned.
void ChatServer::Backlog(std::ptrdiff_t bytes) {
    backlog_ += bytes;
    backlogSinceRelease_ += std::max<std::ptrdiff_t>(bytes, 0);
    if (backlog_ != 0 || backlogSinceRelease_ < kReleaseAfterBacklogBytes) {
        return;
    }
    emptiedAt_ = ConnectionDeadlines::Clock::now();
    if (!releasePending_ && !stopping_) {
        releasePending_ = true;
        WaitToRelease();
    }
}

void ChatServer::WaitToRelease() {
    release_.expires_at(emptiedAt_ + kReleaseWhenQuietFor);
    release_.async_wait([this](const asio::error_code& error) {
        if (error) {
            return;
        }
        // Backlog moves emptiedAt_ without touching the timer. If the queues ran empty at 0 ms and
        // again at 60 ms, the wait ends at 100 ms, finds 160 ms not reached and goes on until
        // then.
        if (ConnectionDeadlines::Clock::now() < emptiedAt_ + kReleaseWhenQuietFor) {
            WaitToRelease();  // the queues ran empty again since
            return;
        }
        releasePending_ = false;
        backlogSinceRelease_ = 0;
        // Something may have been queued since the queues last ran empty, which does not move
        // emptiedAt_; queueMemory_ is then still in use and has to stay.
        if (backlog_ == 0) {
            queueMemory_.release();  // every queue is empty and holds none of it
        }
        ReleaseFreedMemory();
    });
}

// One write per session for everything the messages at hand send it: a room
// busy with many messages makes fewer, fuller writes.
void ChatServer::RequestFlush(std::shared_ptr<Session> session) {
    // An empty list means no FlushAll is on its way: the first session to ask posts one, and those
    // after it share it.
    if (toFlush_.empty()) {
        asio::post(io_, [this] { FlushAll(); });
    }
    toFlush_.push_back(std::move(session));
}

void ChatServer::FlushAll() {
    // flushing_ is empty between runs, so the swap leaves toFlush_ empty. A session that asks
    // again during its Flush lands there and posts a new run, without changing the list being
    // walked.
    std::swap(toFlush_, flushing_);
    for (const auto& session : flushing_) {
        session->Flush();
    }
    flushing_.clear();
}

}  // namespace quippet::server
