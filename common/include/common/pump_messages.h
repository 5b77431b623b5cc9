#pragma once

#include <functional>

namespace quippet {

// Lets the waiting window messages run through `drain`, unless a drain is
// already under way somewhere in this process: then it returns at once. Both
// programs route every PumpMessages call through here, so one flag guards the
// whole process.
void PumpMessages(const std::function<void()>& drain);

}  // namespace quippet
