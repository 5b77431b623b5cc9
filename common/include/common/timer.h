// One one-shot timer. The platform timer only posts to the GUI thread; the
// handler runs there, and only while this timer is still armed with the id
// that fired, so a post that arrives after StopTimer is dropped. Each arming
// after the first re-arms the same platform timer.
#pragma once

#include <cstdint>
#include <functional>

namespace quippet {

class Scheduler;

struct Timer {
    using Handler = std::function<void()>;
    std::int32_t enabled = 0;
    std::uint32_t interval = 0;  // milliseconds
    std::uint32_t resolution = 50;
    std::uint32_t id = 0;
    Handler handler;
};

void ArmTimer(Scheduler& scheduler, Timer& timer);
void StopTimer(Scheduler& scheduler, Timer& timer);

}  // namespace quippet
