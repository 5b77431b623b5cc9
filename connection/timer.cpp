#include "connection/timer.h"

#include <memory>

#include "connection/scheduler.h"

namespace quippet {

void ArmTimer(Scheduler& scheduler, Timer& timer) {
    timer.enabled = 1;
    // The id is known only once StartTimer returns; the task reads it then.
    auto* record = &timer;
    auto fired = std::make_shared<Scheduler::TimerId>(0);
    *fired = scheduler.StartTimer(timer.interval, [record, fired] {
        if (record->enabled == 1 && record->id == *fired) {
            // A handler may give the timer its next handler: run a copy.
            const Timer::Handler handler = record->handler;
            handler();
        }
    });
    timer.id = *fired;
}

void StopTimer(Scheduler& scheduler, Timer& timer) {
    timer.enabled = 0;
    scheduler.KillTimer(timer.id);
}

}  // namespace quippet
