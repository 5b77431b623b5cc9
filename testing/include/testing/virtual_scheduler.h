// The scheduler of the tests: the core's Scheduler on a virtual event loop,
// whose clock runs timers and posted tasks in order as a test advances it, so
// a 30-second watchdog is tested in microseconds. Work handed to RunElsewhere
// runs at once; its answer comes back after elsewhereDelayMs of virtual time.
// What happens outside the clock (bytes arriving on sockets) is looked for at
// every step of it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/event_loop.h"
#include "platform/scheduler.h"

namespace quippet::testing {

// An event loop on a virtual clock, with the platform's timers as Win32 has
// them: each ticks every interval until killed, and arming or killing one
// drops a fire of it that fell due and was not yet handed over.
class VirtualEventLoop : public EventLoop {
public:
    // Advances the virtual clock by ms, handing over every timer's fire that
    // falls due and every wake-up, in order.
    void RunFor(unsigned milliseconds);
    // Runs in steps of stepMs until the predicate holds or maxMs of virtual
    // time have passed; real time passes too (a little per step), so that
    // bytes on loopback sockets can arrive. True when the predicate held.
    bool RunUntil(const std::function<bool()>& done, unsigned maxMs, unsigned stepMs = 100);
    std::uint64_t Now() const { return now_; }
    bool TimerPending() const { return !timers_.empty(); }
    // Nothing is on its way: no timer armed, no wake-up queued, no answer of
    // work handed elsewhere still to come.
    bool Idle() const { return timers_.empty() && queue_.empty() && answers_.empty(); }
    // The intervals of the timers armed and not yet killed.
    std::multiset<unsigned> ArmedIntervals() const;
    // Asked at every step of the clock to hand over, at once, what came from
    // outside it since (the sockets' notices); nothing when empty.
    void LookOutsideWith(std::function<void()> look) { lookOutside_ = std::move(look); }

    std::string dateText = "12/21/2011";
    std::string timeText = "3:04:05 PM";
    std::optional<unsigned> elsewhereDelayMs;
    // Runs before each timer's fire is handed over.
    std::function<void()> beforeEachFire;

    void SetTaskRunner(TaskRunner* runner) override { runner_ = runner; }
    bool SetTimer(TaskId id, unsigned intervalMs) override;
    void KillTimer(TaskId id) override;
    void Wake(TaskId id) override { queue_.push_back({false, id, 0}); }
    void RunElsewhere(std::function<void()> work, TaskId id) override;
    // The test runs the loop itself, with RunFor.
    void RunMessageLoop() override {}
    std::string DateText() override { return dateText; }
    std::string TimeText() override { return timeText; }

private:
    struct ArmedTimer {
        std::uint64_t due;
        unsigned interval;
        std::uint64_t arming;  // which arming of the id this is
    };
    struct Handover {
        bool fire;  // a timer's fire; else a wake-up
        TaskId id;
        std::uint64_t arming;
    };
    // Hands over what is queued until nothing is left, and what came from
    // outside the clock.
    void Drain();
    // Queues every fire and answer due by `until`, earliest first.
    void QueueDue(std::uint64_t until);
    std::uint64_t NextDue(std::uint64_t atLatest) const;

    TaskRunner* runner_ = nullptr;
    std::uint64_t now_ = 0;
    std::uint64_t armings_ = 0;
    std::map<TaskId, ArmedTimer> timers_;
    // The answers of work handed elsewhere, by when they arrive.
    std::multimap<std::uint64_t, TaskId> answers_;
    std::deque<Handover> queue_;
    std::function<void()> lookOutside_;
};

// The virtual loop, made before the scheduler that runs on it.
struct VirtualLoopHolder {
    VirtualEventLoop loop;
};

class VirtualScheduler : private VirtualLoopHolder, public Scheduler {
public:
    VirtualScheduler() : Scheduler(loop) {}

    void RunFor(unsigned milliseconds) { loop.RunFor(milliseconds); }
    bool RunUntil(const std::function<bool()>& done, unsigned maxMs, unsigned stepMs = 100) {
        return loop.RunUntil(done, maxMs, stepMs);
    }
    std::uint64_t Now() const { return loop.Now(); }
    bool TimerPending() const { return loop.TimerPending(); }
    bool Idle() const { return loop.Idle(); }
    std::multiset<unsigned> ArmedIntervals() const { return loop.ArmedIntervals(); }
    void LookOutsideWith(std::function<void()> look) { loop.LookOutsideWith(std::move(look)); }

    // What the clock texts read; how long work handed elsewhere takes to
    // answer (nothing: it answers at the next turn of the loop).
    std::string& dateText = loop.dateText;
    std::string& timeText = loop.timeText;
    std::optional<unsigned>& elsewhereDelayMs = loop.elsewhereDelayMs;
    std::function<void()>& beforeEachFire = loop.beforeEachFire;
};

}  // namespace quippet::testing
