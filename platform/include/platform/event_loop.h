// The GUI thread's message loop and its timers, as one role of the front end:
// it arms and kills platform timers and wakes the loop, and hands each timer's
// fire and each wake-up to the core's Scheduler, which keeps every rule about
// what then runs. A pure interface; testing/ has a virtual one, and
// null_platform.h one whose timers never fire.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quippet {

using TaskId = std::uint32_t;

// Where a loop hands its timers' fires and its wake-ups: on the GUI thread.
class TaskRunner {
public:
    virtual ~TaskRunner() = default;
    virtual void TimerFired(TaskId id) = 0;
    virtual void Woken(TaskId id) = 0;
};

class EventLoop {
public:
    virtual ~EventLoop() = default;

    virtual void SetTaskRunner(TaskRunner* runner) = 0;
    // Arms platform timer `id` to fire `intervalMs` from now and every
    // `intervalMs` after, until killed; an arming the id still had is
    // replaced, and a fire of it that fell due but was not yet handed over is
    // never handed over. False when no timer could be armed.
    virtual bool SetTimer(TaskId id, unsigned intervalMs) = 0;
    virtual void KillTimer(TaskId id) = 0;
    // Hands Woken(id) over behind the messages already waiting; any thread
    // may call it.
    virtual void Wake(TaskId id) = 0;
    // Runs `work` on another thread, then wakes the loop with `id`.
    virtual void RunElsewhere(std::function<void()> work, TaskId id) = 0;
    // Runs the message loop until the main window is destroyed.
    virtual void RunMessageLoop() = 0;
    // Date and time texts of the user's default locale, overrides ignored.
    virtual std::string DateText() = 0;
    virtual std::string TimeText() = 0;
};

}  // namespace quippet
