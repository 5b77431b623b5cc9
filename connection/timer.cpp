#include "connection/timer.h"

#include <memory>

#include "window/front_end.h"

namespace quippet {

void ArmTimer(FrontEnd& frontEnd, Timer& timer) {
    timer.enabled = 1;
    // The id is known only once StartTimer returns; the task reads it then.
    auto* record = &timer;
    auto fired = std::make_shared<FrontEnd::TimerId>(0);
    *fired = frontEnd.StartTimer(timer.interval, [record, fired] {
        if (record->enabled == 1 && record->id == *fired) {
            record->handler();
        }
    });
    timer.id = *fired;
}

void StopTimer(FrontEnd& frontEnd, Timer& timer) {
    timer.enabled = 0;
    frontEnd.KillTimer(timer.id);
}

}  // namespace quippet
