/*
 * Links entries into one circular list per phase, whose head is itself an entry. Enter stamps the
 * time and appends at the back, so Next and TakeExpired need only look at each front. The caller
 * takes expired entries until nullptr comes back, then arms its timer from Next.
 */
#include "server/connection_deadlines.h"

namespace quippet::server {

// An entry in no list is left as it is, so Enter and the destructor need not ask first.
void DeadlineEntry::Unlink() {
    if (next_ != nullptr) {
        previous_->next_ = next_;
        next_->previous_ = previous_;
        previous_ = next_ = nullptr;
    }
}

ConnectionDeadlines::ConnectionDeadlines(std::chrono::milliseconds loginTimeout,
                                         std::chrono::milliseconds idleTimeout,
                                         std::chrono::milliseconds linger,
                                         std::chrono::milliseconds pacing)
    : timeouts_{loginTimeout, idleTimeout, linger, pacing} {
    for (DeadlineEntry& list : lists_) {
        // An empty list's head points to itself, which spares linking any null checks.
        list.previous_ = list.next_ = &list;
    }
}

void ConnectionDeadlines::Enter(DeadlineEntry& entry, Phase phase, Clock::time_point now) {
    entry.Unlink();
    DeadlineEntry& list = lists_[static_cast<std::size_t>(phase)];
    entry.phase_ = phase;
    entry.since_ = now;
    entry.previous_ = list.previous_;
    entry.next_ = &list;
    list.previous_->next_ = &entry;
    list.previous_ = &entry;
}

void ConnectionDeadlines::Heard(DeadlineEntry& entry, Clock::time_point now) {
    if (entry.Listed() && entry.phase_ == Phase::LoggedIn) {
        Enter(entry, Phase::LoggedIn, now);
    }
}

std::optional<ConnectionDeadlines::Clock::time_point> ConnectionDeadlines::Next() const {
    std::optional<Clock::time_point> soonest;
    for (const DeadlineEntry& list : lists_) {
        if (list.next_ != &list && (!soonest || When(*list.next_) < *soonest)) {
            soonest = When(*list.next_);
        }
    }
    return soonest;
}

DeadlineEntry* ConnectionDeadlines::TakeExpired(Clock::time_point now) {
    for (DeadlineEntry& list : lists_) {
        if (DeadlineEntry* first = list.next_; first != &list && When(*first) <= now) {
            // Unlinked first, so the caller may enter it again; phase_ still tells which time ran
            // out.
            first->Unlink();
            return first;
        }
    }
    return nullptr;
}

}  // namespace quippet::server
