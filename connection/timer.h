// One one-shot timer. The platform timer only posts to the GUI thread; the
// handler runs there, and only while this timer is still armed with the id
// that fired, so a post that arrives after StopTimer is dropped.
#pragma once

#include <cstdint>
#include <functional>

namespace quippet {

class FrontEnd;

struct Timer {
    std::int32_t enabled = 0;
    std::uint32_t interval = 0;  // milliseconds
    std::uint32_t resolution = 50;
    std::uint32_t id = 0;
    std::function<void()> handler;
};

void ArmTimer(FrontEnd& frontEnd, Timer& timer);
void StopTimer(FrontEnd& frontEnd, Timer& timer);

}  // namespace quippet
