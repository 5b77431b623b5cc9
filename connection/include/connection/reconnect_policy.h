// When the chat link connects again by itself after the server dropped it,
// and when it gives up: a value without a clock or a random source of its
// own, so its rules are tested as tables.
#pragma once

#include <functional>
#include <variant>

#include "connection/login_answer.h"

namespace quippet {

// A uniform random number in [0, 1).
using UnitRandom = std::function<double()>;

// Why a reconnect ended before it logged in again.
enum class ReconnectStop {
    UserAction,       // the user connected or disconnected (the logon watchdog too)
    SettingsChanged,  // the address, port, ID or host name is not what the login used
    Refused,          // three refusals of the login for other reasons than the ID
    ShortLinks,       // three links in a row that the server dropped soon after the login
    KeyRefused,       // the server's key was not accepted
};

struct ReconnectWait {
    int tryNumber;  // from 1
    unsigned delayMs;
    friend bool operator==(const ReconnectWait&, const ReconnectWait&) = default;
};

// What follows: nothing, the wait before the next try, or the end of the
// reconnect.
using ReconnectStep = std::variant<std::monostate, ReconnectWait, ReconnectStop>;

class ReconnectPolicy {
public:
    static constexpr unsigned kFirstWaitMs = 2000;
    static constexpr unsigned kLongestWaitMs = 60000;
    static constexpr double kJitter = 0.2;
    // Refusals of other kinds than the ID being taken that end a reconnect.
    static constexpr int kMostRefusals = 3;
    // Links in a row that the server dropped before their login lasted this
    // long end a reconnect.
    static constexpr int kMostShortLinks = 3;
    static constexpr unsigned kLastingMs = 30000;

    // The wait before try n (from 1), before its jitter: 2 s, doubling each
    // try, at most 60 s.
    static unsigned BackOffMs(int tryNumber);

    // Off, no drop starts a reconnect.
    void TurnOn(bool on) { on_ = on; }
    bool Running() const { return running_; }
    // The try waited for or under way, from 1; 0 when none is running.
    int Try() const { return running_ ? tries_ : 0; }

    // The server closed the link (or a read failed) with the login as
    // `outcome` says: a link it had logged in starts a reconnect, afresh when
    // its login had lasted; three short links in a row end it. A running
    // reconnect's try is over, and only three refusals of other kinds than
    // the ID being taken end it.
    ReconnectStep AfterDrop(LoginOutcome outcome, const UnitRandom& random);
    // An attempt that never connected: a running reconnect tries again.
    ReconnectStep AfterFailedAttempt(const UnitRandom& random);
    // The user acted or the settings changed: a running reconnect ends.
    ReconnectStep Interrupt(ReconnectStop why);
    // The server announced the login again: the reconnect is over, but its
    // back-off is kept until the login has lasted.
    void LoggedIn() { running_ = false; }
    // The login has lasted kLastingMs: the next drop starts afresh.
    void Lasted();

private:
    ReconnectStep NextTry(const UnitRandom& random);

    bool on_ = true;
    bool running_ = false;
    int tries_ = 0;
    int refusals_ = 0;
    int shortLinks_ = 0;   // in a row
    bool lasted_ = false;  // the latest login lasted
};

}  // namespace quippet
