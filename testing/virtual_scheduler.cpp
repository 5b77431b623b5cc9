/*
 * Runs timers and handed-over work on a virtual clock that jumps from one due time to the next.
 * SetTimer and RunElsewhere note what is to come; RunFor moves now_, has QueueDue turn what is due
 * into queue entries, and lets Drain hand these to runner_. Each arming gets its own number, by
 * which Drain tells a stale fire from a current one.
 */
#include "testing/virtual_scheduler.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace quippet::testing {

void VirtualEventLoop::RunFor(unsigned milliseconds) {
    const std::uint64_t end = now_ + milliseconds;
    Drain();
    while (true) {
        // Due times are looked up again each round, so a timer that a handler arms can still fire
        // within this run. max keeps the clock from going back if a handler has itself moved it
        // past `end`.
        now_ = std::max(now_, NextDue(end));
        QueueDue(now_);
        Drain();
        if (now_ >= end) {
            break;
        }
    }
}

bool VirtualEventLoop::RunUntil(const std::function<bool()>& done, unsigned maxMs,
                                unsigned stepMs) {
    const std::uint64_t end = now_ + maxMs;
    while (!done()) {
        if (now_ >= end) {
            return false;
        }
        // Real time passes here, so that work outside the virtual clock can get on. The limit is
        // checked between steps: maxMs 250 with stepMs 100 can run to 300.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        RunFor(stepMs);
    }
    return true;
}

std::multiset<unsigned> VirtualEventLoop::ArmedIntervals() const {
    std::multiset<unsigned> intervals;
    for (const auto& [id, timer] : timers_) {
        intervals.insert(timer.interval);
    }
    return intervals;
}

bool VirtualEventLoop::SetTimer(TaskId id, unsigned intervalMs) {
    timers_[id] = {now_ + intervalMs, intervalMs, ++armings_};
    return true;
}

void VirtualEventLoop::KillTimer(TaskId id) { timers_.erase(id); }

void VirtualEventLoop::RunElsewhere(std::function<void()> work, TaskId id) {
    // The work runs at once, inside this call; the delay applies to its answer.
    work();
    if (elsewhereDelayMs) {
        // The answer's arrival follows the virtual clock; it is no timer of
        // the program's.
        answers_.emplace(now_ + *elsewhereDelayMs, id);
    } else {
        Wake(id);
    }
}

void VirtualEventLoop::Drain() {
    if (lookOutside_) {
        lookOutside_();
    }
    while (!queue_.empty()) {
        // Copied and popped before the call, since a handler may add to the queue or drain it.
        const Handover next = queue_.front();
        queue_.pop_front();
        if (runner_ == nullptr) {
            continue;
        }
        if (!next.fire) {
            runner_->Woken(next.id);
            continue;
        }
        // A fire whose timer was killed or armed again since is never handed
        // over, as a platform timer's message is then never delivered.
        const auto timer = timers_.find(next.id);
        if (timer != timers_.end() && timer->second.arming == next.arming) {
            if (beforeEachFire) {
                beforeEachFire();
            }
            runner_->TimerFired(next.id);
        }
    }
}

std::uint64_t VirtualEventLoop::NextDue(std::uint64_t atLatest) const {
    std::uint64_t next = atLatest;
    for (const auto& [id, timer] : timers_) {
        next = std::min(next, timer.due);
    }
    if (!answers_.empty()) {
        next = std::min(next, answers_.begin()->first);
    }
    return next;
}

void VirtualEventLoop::QueueDue(std::uint64_t until) {
    while (true) {
        auto timer = std::min_element(
            timers_.begin(), timers_.end(),
            [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        const auto answer = answers_.begin();
        const bool timerDue = timer != timers_.end() && timer->second.due <= until;
        const bool answerDue = answer != answers_.end() && answer->first <= until;
        // At equal times the timer goes first.
        if (answerDue && (!timerDue || answer->first < timer->second.due)) {
            queue_.push_back({false, answer->second, 0});
            answers_.erase(answer);
        } else if (timerDue) {
            // The next due time counts from `until`: a timer due at 100 with interval 100, seen at
            // 350, fires once and is next due at 450. The minimum of 1 matters for interval 0,
            // which would otherwise be due again at once and keep this loop from ending.
            queue_.push_back({true, timer->first, timer->second.arming});
            // It ticks on, an interval later, until it is killed.
            timer->second.due = until + std::max(timer->second.interval, 1u);
        } else {
            return;
        }
    }
}

}  // namespace quippet::testing
