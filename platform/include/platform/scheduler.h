// Time on the GUI thread: posted tasks, one-shot timers, work handed to another
// thread, the message loop and the clock's texts, on a platform's EventLoop.
// The rules live here, once, for every front end: a task runs on the GUI
// thread; a timer fires once, unless its task arms it again; a timer killed
// or armed again after it fell due runs nothing of its old arming; ids are
// never reused. Nothing here blocks the GUI thread.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/event_loop.h"

namespace quippet {

class Scheduler : private TaskRunner {
public:
    using Task = std::function<void()>;
    using TimerId = TaskId;

    explicit Scheduler(EventLoop& loop);
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Queues a task behind the messages already waiting on the GUI thread.
    void Post(Task task);
    // Runs the message loop until the main window is destroyed.
    void RunMessageLoop() { loop_.RunMessageLoop(); }
    // A one-shot timer: after intervalMs, onFire runs on the GUI thread. 0 when
    // no timer could be started.
    TimerId StartTimer(unsigned intervalMs, Task onFire);
    // Arms the timer `id` that StartTimer gave again, whether it has fired,
    // been killed or is still armed: after intervalMs from now, onFire runs,
    // and an arming it still had never does. One platform call where a kill
    // and a new start would be two. False when it could not be armed; no
    // arming of `id` is left then.
    bool RestartTimer(TimerId id, unsigned intervalMs, Task onFire);
    void KillTimer(TimerId id);
    // Runs `work` on another thread, then `done` on the GUI thread; for calls
    // that may take seconds (name look-ups). `work` must touch nothing the
    // GUI thread uses; it hands its result to `done` through what both
    // capture.
    void RunElsewhere(Task work, Task done);
    std::string DateText() { return loop_.DateText(); }
    std::string TimeText() { return loop_.TimeText(); }

private:
    void TimerFired(TaskId id) override;
    void Woken(TaskId id) override;
    TaskId Add(Task task);
    // Runs the task waiting under `id`, if any; true when one ran.
    bool RunPending(TaskId id);

    EventLoop& loop_;
    // Tasks waiting for their turn: posted ones, armed timers and the answers
    // of work handed elsewhere, by id.
    std::map<TaskId, Task> pending_;
    TaskId lastId_ = 0;
};

}  // namespace quippet
