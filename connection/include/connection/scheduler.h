// Time on the GUI thread, as one role of the front end: posted tasks, one-shot
// timers, work handed to another thread, the message loop and the clock's
// texts. Nothing here blocks the GUI thread. Every method does nothing until a
// front end overrides it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quippet {

class Scheduler {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint32_t;

    virtual ~Scheduler() = default;

    // Queues a task behind the messages already waiting on the GUI thread.
    // (Overrides keep the task; the defaults drop it.)
    virtual void Post(Task /*task*/) {}  // NOLINT(performance-unnecessary-value-param)
    // Runs the message loop until the main window is destroyed.
    virtual void RunMessageLoop() {}
    // A one-shot timer: after intervalMs, onFire is posted to the GUI thread.
    // 0 when no timer could be started.
    virtual TimerId StartTimer(unsigned /*intervalMs*/,
                               Task /*onFire*/) {  // NOLINT(performance-unnecessary-value-param)
        return 0;
    }
    virtual void KillTimer(TimerId /*id*/) {}
    // Runs `work` on another thread, then posts `done` to the GUI thread; for
    // calls that may take seconds (name look-ups). `work` must touch nothing
    // the GUI thread uses; it hands its result to `done` through what both
    // capture. (The defaults drop both.)
    // NOLINTNEXTLINE(performance-unnecessary-value-param): overrides keep them
    virtual void RunElsewhere(Task /*work*/, Task /*done*/) {}
    // Date and time texts of the user's default locale, overrides ignored.
    virtual std::string DateText() { return {}; }
    virtual std::string TimeText() { return {}; }
};

}  // namespace quippet
