// The chat link's reconnect after the server dropped a link it had logged
// in: the waits between tries, the login the link sends itself, the answers
// it reads, and what ends it.
#include "connection/chat_link.h"

#include <random>

namespace quippet {

UnitRandom SystemUnitRandom() {
    return [engine = std::minstd_rand(std::random_device{}()),
            unit = std::uniform_real_distribution<double>(0.0, 1.0)]() mutable {
        return unit(engine);
    };
}

void ChatLink::ReconnectAfter(LinkEnd end, LoginOutcome outcome) {
    switch (end) {
        case LinkEnd::Dropped:
            Follow(reconnect_.AfterDrop(outcome, random_));
            break;
        case LinkEnd::FailedAttempt:
            // A server whose key is not accepted is not tried again.
            Follow(failure_ == TransportFailure::KeyRefused
                       ? reconnect_.Interrupt(ReconnectStop::KeyRefused)
                       : reconnect_.AfterFailedAttempt(random_));
            break;
        case LinkEnd::UserDisconnect:
            Follow(reconnect_.Interrupt(ReconnectStop::UserAction));
            break;
    }
}

void ChatLink::Follow(const ReconnectStep& step) {
    if (const auto* wait = std::get_if<ReconnectWait>(&step)) {
        reconnectTimer_.interval = wait->delayMs;
        ArmTimer(scheduler_, reconnectTimer_);
        events_.OnReconnectWaiting(*wait);
    } else if (const auto* why = std::get_if<ReconnectStop>(&step)) {
        StopTimer(scheduler_, reconnectTimer_);
        events_.OnReconnectStopped(*why);
    }
}

// A user who changed the settings means another server or another ID: the
// reconnect goes on only while they are what the login used.
void ChatLink::TryReconnecting() {
    StopTimer(scheduler_, reconnectTimer_);
    const ConnectionSettings now = events_.SettingsNow();
    if (now != loggedInWith_) {
        Follow(reconnect_.Interrupt(ReconnectStop::SettingsChanged));
    } else {
        StartAttempt(now.server);
    }
}

// A connection made while the user changed the settings stays open as the
// user's own would, for the user to log in or disconnect.
void ChatLink::ContinueReconnect() {
    if (!reconnect_.Running()) {
        return;
    }
    const ConnectionSettings now = events_.SettingsNow();
    if (now != loggedInWith_) {
        Follow(reconnect_.Interrupt(ReconnectStop::SettingsChanged));
    } else {
        if (LogIn(now.id)) {
            events_.OnLoggedInAgain();
        }
    }
}

void ChatLink::ReadLoginAnswer(std::string_view block) {
    const LoginOutcome before = loginAnswer_.Outcome();
    loginAnswer_.Read(block);
    if (loginAnswer_.Outcome() == LoginOutcome::LoggedIn && before != LoginOutcome::LoggedIn) {
        reconnect_.LoggedIn();
        ArmTimer(scheduler_, lastingTimer_);
    }
}

}  // namespace quippet
