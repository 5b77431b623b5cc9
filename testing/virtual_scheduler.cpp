/*
 * Runs timers, posted tasks and delayed answers on a virtual clock. RunFor jumps the clock from
 * one due time to the next, PostDue queues what has come due, and DrainMessages runs the queue. A
 * timer fires once: it then leaves timers_ and waits in fired_ until its queued run picks it up,
 * which lets a kill or restart still cancel it.
 */
#include "testing/virtual_scheduler.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace quippet::testing {

void VirtualScheduler::RunFor(unsigned milliseconds) {
    const std::uint64_t end = now_ + milliseconds;
    // Tasks already queued run at the old time, so timers they start count from it.
    DrainMessages();
    while (true) {
        // Stops at each due time, so that tasks see the right clock. From 0 to 100, a 40 ms timer
        // that starts itself again runs at 40 and 80, with a last stop at 100. What is due exactly
        // at the end still runs.
        now_ = std::max(now_, NextDue(end));
        PostDue(now_);
        DrainMessages();
        if (now_ >= end) {
            break;
        }
    }
}

bool VirtualScheduler::RunUntil(const std::function<bool()>& done, unsigned maxMs,
                                unsigned stepMs) {
    const std::uint64_t end = now_ + maxMs;
    while (!done()) {
        if (now_ >= end) {
            return false;
        }
        // Real time must pass as well, for work the virtual clock doesn't drive, such as socket
        // traffic.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Whole steps may pass the limit: 250 ms in steps of 100 ends at 300. The condition is
        // tested once more before giving up.
        RunFor(stepMs);
    }
    return true;
}

std::multiset<unsigned> VirtualScheduler::ArmedIntervals() const {
    std::multiset<unsigned> intervals;
    for (const auto& [id, timer] : timers_) {
        intervals.insert(timer.interval);
    }
    return intervals;
}

void VirtualScheduler::DrainMessages() {
    while (!posted_.empty()) {
        Task task = std::move(posted_.front());
        posted_.pop_front();
        task();
    }
}

Scheduler::TimerId VirtualScheduler::StartTimer(unsigned intervalMs, Task onFire) {
    const TimerId id = nextTimerId_++;
    timers_[id] = {now_ + intervalMs, intervalMs, std::move(onFire)};
    return id;
}

bool VirtualScheduler::RestartTimer(TimerId id, unsigned intervalMs, Task onFire) {
    // Accepts an id that was handed out before, even if its timer has fired or been killed.
    if (id == 0 || id >= nextTimerId_) {
        return false;
    }
    // Drops a firing that is queued but has not run, so the old task doesn't run as well.
    fired_.erase(id);
    timers_[id] = {now_ + intervalMs, intervalMs, std::move(onFire)};
    return true;
}

void VirtualScheduler::KillTimer(TimerId id) {
    timers_.erase(id);
    fired_.erase(id);
}

void VirtualScheduler::RunFired(TimerId id) {
    const auto found = fired_.find(id);
    if (found == fired_.end()) {
        return;
    }
    const Task task = std::move(found->second);
    // Erased before the task runs, so that the task can restart its own timer.
    fired_.erase(found);
    task();
}

std::uint64_t VirtualScheduler::NextDue(std::uint64_t atLatest) const {
    std::uint64_t next = atLatest;
    for (const auto& [id, timer] : timers_) {
        next = std::min(next, timer.due);
    }
    if (!answers_.empty()) {
        next = std::min(next, answers_.begin()->first);
    }
    return next;
}

void VirtualScheduler::PostDue(std::uint64_t until) {
    while (true) {
        auto timer = std::min_element(
            timers_.begin(), timers_.end(),
            [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        const auto answer = answers_.begin();
        const bool timerDue = timer != timers_.end() && timer->second.due <= until;
        const bool answerDue = answer != answers_.end() && answer->first <= until;
        // Queues in order of due time; at a tie the timer goes before the answer.
        if (answerDue && (!timerDue || answer->first < timer->second.due)) {
            posted_.push_back(std::move(answer->second));
            answers_.erase(answer);
        } else if (timerDue) {
            const TimerId id = timer->first;
            fired_[id] = std::move(timer->second.onFire);
            timers_.erase(timer);
            posted_.push_back([this, id] { RunFired(id); });
        } else {
            return;
        }
    }
}

void VirtualScheduler::RunElsewhere(Task work, Task done) {
    // Runs at once on the caller's thread; only the answer is deferred.
    work();
    if (elsewhereDelayMs) {
        // The answer's arrival follows the virtual clock; it is no timer of
        // the program's.
        answers_.emplace(now_ + *elsewhereDelayMs, std::move(done));
    } else {
        Post(std::move(done));
    }
}

}  // namespace quippet::testing
