#include "connection/reconnect_policy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quippet {

unsigned ReconnectPolicy::BackOffMs(int tryNumber) {
    // Past this many doublings the wait is at its longest anyway.
    constexpr int kDoublings = 6;
    const int doublings = std::clamp(tryNumber - 1, 0, kDoublings);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

void ReconnectPolicy::Lasted() {
    tries_ = 0;
    shortLinks_ = 0;
    lasted_ = true;
}

// A server that drops each login soon after announcing it would otherwise be
// reconnected to at the first wait for ever: its short links keep the
// back-off growing, and a few in a row end the reconnect.
ReconnectStep ReconnectPolicy::AfterDrop(LoginOutcome outcome, const UnitRandom& random) {
    if (outcome == LoginOutcome::LoggedIn && on_) {
        refusals_ = 0;
        if (!std::exchange(lasted_, false) && ++shortLinks_ >= kMostShortLinks) {
            running_ = false;
            tries_ = 0;
            shortLinks_ = 0;
            return ReconnectStop::ShortLinks;
        }
        running_ = true;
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

// What the user does (or changes) starts the count of tries and short links
// afresh.
ReconnectStep ReconnectPolicy::Interrupt(ReconnectStop why) {
    tries_ = 0;
    shortLinks_ = 0;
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
