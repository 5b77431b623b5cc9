#include "connection/reconnect_policy.h"

#include <algorithm>
#include <cmath>

namespace quippet {

unsigned ReconnectPolicy::BackOffMs(int tryNumber) {
    // Past this many doublings the wait is at its longest anyway.
    constexpr int kDoublings = 6;
    const int doublings = std::clamp(tryNumber - 1, 0, kDoublings);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

ReconnectStep ReconnectPolicy::AfterDrop(LoginOutcome outcome, const UnitRandom& random) {
    if (outcome == LoginOutcome::LoggedIn && on_) {
        running_ = true;
        tries_ = 0;
        refusals_ = 0;
        return NextTry(random);
    }
    if (!running_) {
        return {};
    }
    if (outcome == LoginOutcome::Refused && ++refusals_ >= kMostRefusals) {
        running_ = false;
        return ReconnectStop::Refused;
    }
    return NextTry(random);
}

ReconnectStep ReconnectPolicy::AfterFailedAttempt(const UnitRandom& random) {
    return running_ ? NextTry(random) : ReconnectStep{};
}

ReconnectStep ReconnectPolicy::Interrupt(ReconnectStop why) {
    if (!running_) {
        return {};
    }
    running_ = false;
    return why;
}

// Each client waits a little more or less than the others, so that clients
// dropped together by a restarting server do not all come back at once.
ReconnectStep ReconnectPolicy::NextTry(const UnitRandom& random) {
    ++tries_;
    const double factor = 1.0 - kJitter + 2 * kJitter * random();
    return ReconnectWait{tries_, static_cast<unsigned>(std::lround(BackOffMs(tries_) * factor))};
}

}  // namespace quippet
