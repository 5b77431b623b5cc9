// The scheduler of the tests: a virtual clock that runs timers and posted
// tasks in order as a test advances it, so a 30-second watchdog is tested in
// microseconds. Work handed to RunElsewhere runs at once; its answer comes
// back after elsewhereDelayMs of virtual time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "common/scheduler.h"

namespace quippet::testing {

class VirtualScheduler : public virtual Scheduler {
public:
    // Advances the virtual clock by ms, running every timer that falls due and
    // every posted task, in order.
    void RunFor(unsigned milliseconds);
    // Runs in steps of stepMs until the predicate holds or maxMs of virtual
    // time have passed; real time passes too (a little per step), so that
    // bytes on loopback sockets can arrive. True when the predicate held.
    bool RunUntil(const std::function<bool()>& done, unsigned maxMs, unsigned stepMs = 100);
    std::uint64_t Now() const { return now_; }
    bool TimerPending() const { return !timers_.empty(); }
    // Nothing is on its way: no timer armed, no task posted, no answer of work
    // handed elsewhere still to come.
    bool Idle() const { return timers_.empty() && posted_.empty() && answers_.empty(); }
    // The intervals of the timers armed and not yet fired or killed.
    std::multiset<unsigned> ArmedIntervals() const;

    // What the clock texts read; how long work handed elsewhere takes to
    // answer (nothing: it answers at the next turn of the loop).
    std::string dateText = "12/21/2011";
    std::string timeText = "3:04:05 PM";
    std::optional<unsigned> elsewhereDelayMs;

    // --- Scheduler ----------------------------------------------------------
    void Post(Task task) override { posted_.push_back(std::move(task)); }
    // The test runs the loop itself, with RunFor.
    void RunMessageLoop() override {}
    TimerId StartTimer(unsigned intervalMs, Task onFire) override;
    bool RestartTimer(TimerId id, unsigned intervalMs, Task onFire) override;
    void KillTimer(TimerId id) override;
    void RunElsewhere(Task work, Task done) override;
    std::string DateText() override { return dateText; }
    std::string TimeText() override { return timeText; }

private:
    // Runs the posted tasks until none is left.
    void DrainMessages();
    struct PendingTimer {
        std::uint64_t due;
        unsigned interval;
        Task onFire;
    };
    // Moves every timer and answer due by `until` to the posted queue,
    // earliest first.
    void PostDue(std::uint64_t until);
    std::uint64_t NextDue(std::uint64_t atLatest) const;
    // Runs the task of a timer that fell due, unless it was killed or
    // re-armed since, as a platform timer's message is then never delivered.
    void RunFired(TimerId id);

    std::uint64_t now_ = 0;
    TimerId nextTimerId_ = 1;
    std::map<TimerId, PendingTimer> timers_;
    // The tasks of timers that fell due and wait in the posted queue.
    std::map<TimerId, Task> fired_;
    // The answers of work handed elsewhere, by when they arrive.
    std::multimap<std::uint64_t, Task> answers_;
    std::deque<Task> posted_;
};

}  // namespace quippet::testing
