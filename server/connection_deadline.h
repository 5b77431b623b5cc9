// When a connection's time runs out.
#pragma once

#include <chrono>

namespace quippet::server {

// A new connection has the login timeout to log in; a logged-in one may stay
// silent for the idle timeout after the last thing it sent (the keep-alive
// included); a closing one has until a set moment to collect its last texts.
class ConnectionDeadline {
public:
    using Clock = std::chrono::steady_clock;

    enum class Phase { LoggingIn, LoggedIn, Closing };

    ConnectionDeadline(Clock::time_point connectedAt, std::chrono::milliseconds loginTimeout,
                       std::chrono::milliseconds idleTimeout)
        : connectedAt_(connectedAt),
          lastHeard_(connectedAt),
          loginTimeout_(loginTimeout),
          idleTimeout_(idleTimeout) {}

    // Something arrived from the connection.
    void Heard(Clock::time_point at) { lastHeard_ = at; }
    void LoggedIn() { phase_ = Phase::LoggedIn; }
    void Closing(Clock::time_point until) {
        phase_ = Phase::Closing;
        closeBy_ = until;
    }

    Phase CurrentPhase() const { return phase_; }
    // The timeout that ends the current phase.
    std::chrono::milliseconds Timeout() const {
        return phase_ == Phase::LoggingIn ? loginTimeout_ : idleTimeout_;
    }

    Clock::time_point When() const {
        switch (phase_) {
            case Phase::LoggingIn:
                return connectedAt_ + loginTimeout_;
            case Phase::LoggedIn:
                return lastHeard_ + idleTimeout_;
            case Phase::Closing:
                break;
        }
        return closeBy_;
    }

private:
    Phase phase_ = Phase::LoggingIn;
    Clock::time_point connectedAt_;
    Clock::time_point lastHeard_;
    Clock::time_point closeBy_;
    std::chrono::milliseconds loginTimeout_;
    std::chrono::milliseconds idleTimeout_;
};

}  // namespace quippet::server
