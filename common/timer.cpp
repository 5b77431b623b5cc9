#include "common/timer.h"

#include <memory>

#include "common/scheduler.h"

namespace quippet {

void ArmTimer(Scheduler& scheduler, Timer& timer) {
    timer.enabled = 1;
    // A new timer's id is known only once StartTimer returns; the task reads
    // it then.
    auto* record = &timer;
    auto fired = std::make_shared<Scheduler::TimerId>(timer.id);
    Scheduler::Task onFire = [record, fired] {
        if (record->enabled == 1 && record->id == *fired) {
            // A handler may give the timer its next handler: run a copy.
            const Timer::Handler handler = record->handler;
            handler();
        }
    };
    // A timer keeps its id from its first arming on: the poll, re-armed at
    // the end of every run, costs one platform call a run.
    if (timer.id == 0 || !scheduler.RestartTimer(timer.id, timer.interval, onFire)) {
        *fired = scheduler.StartTimer(timer.interval, std::move(onFire));
    }
    timer.id = *fired;
}

void StopTimer(Scheduler& scheduler, Timer& timer) {
    timer.enabled = 0;
    scheduler.KillTimer(timer.id);
}

}  // namespace quippet
