// Time on the GUI thread, as one role of a program's front end (the client's
// and the upgrade utility's): posted tasks, one-shot timers, work handed to
// another thread, the message loop and the clock's texts. Nothing here blocks
// the GUI thread. A pure interface: testing/ has a virtual clock, and
// null_platform.h one that does nothing.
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
    virtual void Post(Task task) = 0;
    // Runs the message loop until the main window is destroyed.
    virtual void RunMessageLoop() = 0;
    // A one-shot timer: after intervalMs, onFire is posted to the GUI thread.
    // 0 when no timer could be started.
    virtual TimerId StartTimer(unsigned intervalMs, Task onFire) = 0;
    // Arms the timer `id` that StartTimer gave again, whether it has fired,
    // been killed or is still armed: after intervalMs from now, onFire is
    // posted, and an arming it still had never fires. One platform call where
    // a kill and a new start would be two. False when it could not be armed;
    // no arming of `id` is left then.
    virtual bool RestartTimer(TimerId id, unsigned intervalMs, Task onFire) = 0;
    virtual void KillTimer(TimerId id) = 0;
    // Runs `work` on another thread, then posts `done` to the GUI thread; for
    // calls that may take seconds (name look-ups). `work` must touch nothing
    // the GUI thread uses; it hands its result to `done` through what both
    // capture.
    virtual void RunElsewhere(Task work, Task done) = 0;
    // Date and time texts of the user's default locale, overrides ignored.
    virtual std::string DateText() = 0;
    virtual std::string TimeText() = 0;
};

}  // namespace quippet
