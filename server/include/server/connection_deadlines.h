// When each connection's time runs out, kept for one server-wide timer.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace quippet::server {

// A new connection has the login timeout to log in; a logged-in one may stay
// silent for the idle timeout after the last thing it sent (the keep-alive
// included); a closing one has the linger time to collect its last texts.
// Beside its phase, a connection that has just been written to waits the
// pacing time before its next write, in an entry of its own (Pacing).
enum class Phase : std::uint8_t { LoggingIn, LoggedIn, Closing, Pacing };

// A connection's place among the deadlines. It leaves its list when it is
// destroyed.
class DeadlineEntry {
public:
    DeadlineEntry() = default;
    DeadlineEntry(const DeadlineEntry&) = delete;
    DeadlineEntry& operator=(const DeadlineEntry&) = delete;
    ~DeadlineEntry() { Unlink(); }

    Phase CurrentPhase() const { return phase_; }
    bool Listed() const { return next_ != nullptr; }

private:
    friend class ConnectionDeadlines;

    void Unlink();

    DeadlineEntry* previous_ = nullptr;
    DeadlineEntry* next_ = nullptr;
    std::chrono::steady_clock::time_point since_{};
    Phase phase_ = Phase::LoggingIn;
};

// Every connection of a phase has the same timeout, so the order in which
// connections enter a phase is the order in which their time runs out: each
// phase keeps a list in that order, and a logged-in connection heard again
// moves to the back of its list. Nothing here is allocated.
class ConnectionDeadlines {
public:
    using Clock = std::chrono::steady_clock;

    ConnectionDeadlines(std::chrono::milliseconds loginTimeout,
                        std::chrono::milliseconds idleTimeout, std::chrono::milliseconds linger,
                        std::chrono::milliseconds pacing);
    ConnectionDeadlines(const ConnectionDeadlines&) = delete;
    ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

    // The entry's time in the phase starts at `now`.
    void Enter(DeadlineEntry& entry, Phase phase, Clock::time_point now);
    // Something arrived: a logged-in connection's time starts again; the
    // login and the linger time run on.
    void Heard(DeadlineEntry& entry, Clock::time_point now);
    static void Leave(DeadlineEntry& entry) { entry.Unlink(); }

    std::chrono::milliseconds Timeout(Phase phase) const {
        return timeouts_[static_cast<std::size_t>(phase)];
    }
    Clock::time_point When(const DeadlineEntry& entry) const {
        return entry.since_ + Timeout(entry.phase_);
    }
    // The soonest deadline of all, if any entry is listed.
    std::optional<Clock::time_point> Next() const;
    // Takes out an entry whose time has run out at `now`, or gives nullptr.
    DeadlineEntry* TakeExpired(Clock::time_point now);

private:
    static constexpr std::size_t kPhases = 4;

    // The ends of each phase's circular list, soonest first.
    std::array<DeadlineEntry, kPhases> lists_;
    std::array<std::chrono::milliseconds, kPhases> timeouts_;
};

}  // namespace quippet::server
