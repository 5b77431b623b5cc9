// One-shot timers on the virtual clock: each arming fires once, at its time,
// under the id of the timer's first arming, and an arming replaced or stopped
// before its task ran never runs.
#include "common/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "testing/virtual_scheduler.h"

namespace quippet::testing {
namespace {

// A timer that records the virtual time of each run of its handler.
struct RecordedTimer {
    explicit RecordedTimer(VirtualScheduler& clock, unsigned intervalMs) {
        timer.interval = intervalMs;
        timer.handler = [this, &clock] { fired.push_back(clock.Now()); };
    }
    Timer timer;
    std::vector<std::uint64_t> fired;
};

TEST(TimerTest, ATimerItsHandlerReArmsFiresOncePerArmingUnderOneId) {
    VirtualScheduler clock;
    RecordedTimer poll(clock, 100);
    const Timer::Handler record = poll.timer.handler;
    poll.timer.handler = [&] {
        record();
        StopTimer(clock, poll.timer);
        ArmTimer(clock, poll.timer);
    };
    ArmTimer(clock, poll.timer);
    const Scheduler::TimerId first = poll.timer.id;

    clock.RunFor(450);

    EXPECT_EQ(poll.fired, (std::vector<std::uint64_t>{100, 200, 300, 400}));
    EXPECT_EQ(poll.timer.id, first);
    EXPECT_EQ(clock.ArmedIntervals(), (std::multiset<unsigned>{100}));
}

TEST(TimerTest, AOneShotItsHandlerDoesNotReArmFiresOnceAndAgainOnlyWhenArmedAgain) {
    VirtualScheduler clock;
    RecordedTimer once(clock, 100);
    ArmTimer(clock, once.timer);
    clock.RunFor(1000);
    EXPECT_EQ(once.fired, (std::vector<std::uint64_t>{100}));
    EXPECT_FALSE(clock.TimerPending());

    ArmTimer(clock, once.timer);
    clock.RunFor(1000);
    EXPECT_EQ(once.fired, (std::vector<std::uint64_t>{100, 1100}));
}

TEST(TimerTest, ArmingAnArmedTimerAgainReplacesItsArming) {
    VirtualScheduler clock;
    RecordedTimer timer(clock, 100);
    ArmTimer(clock, timer.timer);
    clock.RunFor(50);
    ArmTimer(clock, timer.timer);
    clock.RunFor(1000);
    EXPECT_EQ(timer.fired, (std::vector<std::uint64_t>{150}));
}

// Two timers fall due at once; the first one's handler acts on the second
// before the second's task has run.
TEST(TimerTest, ATimerStoppedOrReArmedAfterItFellDueRunsOnlyItsNewArming) {
    struct Case {
        const char* what;
        bool armAgain;
        std::vector<std::uint64_t> secondFired;
    };
    for (const Case& c : {Case{"stopped", false, {}}, Case{"re-armed", true, {200}}}) {
        SCOPED_TRACE(c.what);
        VirtualScheduler clock;
        RecordedTimer first(clock, 100);
        RecordedTimer second(clock, 100);
        first.timer.handler = [&] {
            StopTimer(clock, second.timer);
            if (c.armAgain) {
                ArmTimer(clock, second.timer);
            }
        };
        ArmTimer(clock, first.timer);
        ArmTimer(clock, second.timer);
        clock.RunFor(1000);
        EXPECT_EQ(second.fired, c.secondFired);
    }
}

}  // namespace
}  // namespace quippet::testing
