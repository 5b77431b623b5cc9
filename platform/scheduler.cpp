#include "platform/scheduler.h"

#include <utility>

namespace quippet {

Scheduler::Scheduler(EventLoop& loop) : loop_(loop) { loop_.SetTaskRunner(this); }

Scheduler::~Scheduler() { loop_.SetTaskRunner(nullptr); }

TaskId Scheduler::Add(Task task) {
    // 0 stays free as "no timer".
    if (++lastId_ == 0) {
        ++lastId_;
    }
    pending_[lastId_] = std::move(task);
    return lastId_;
}

void Scheduler::Post(Task task) { loop_.Wake(Add(std::move(task))); }

Scheduler::TimerId Scheduler::StartTimer(unsigned intervalMs, Task onFire) {
    const TaskId id = Add(std::move(onFire));
    if (!loop_.SetTimer(id, intervalMs)) {
        pending_.erase(id);
        return 0;
    }
    return id;
}

bool Scheduler::RestartTimer(TimerId id, unsigned intervalMs, Task onFire) {
    if (id == 0 || id > lastId_) {
        return false;
    }
    pending_[id] = std::move(onFire);
    if (!loop_.SetTimer(id, intervalMs)) {
        pending_.erase(id);
        return false;
    }
    return true;
}

void Scheduler::KillTimer(TimerId id) {
    if (pending_.erase(id) != 0) {
        loop_.KillTimer(id);
    }
}

void Scheduler::RunElsewhere(Task work, Task done) {
    loop_.RunElsewhere(std::move(work), Add(std::move(done)));
}

bool Scheduler::RunPending(TaskId id) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) {
        return false;
    }
    // The task may start or kill timers: take it out first.
    const Task task = std::move(found->second);
    pending_.erase(found);
    task();
    return true;
}

// The platform timer ticks on while its task runs, so that a task arming it
// again (the poll does, at the end of every run) resets it under the same id
// in one call; one its task did not arm again is killed, so it fires once,
// and so is one that fires with no task left.
void Scheduler::TimerFired(TaskId id) {
    if (!RunPending(id) || !pending_.contains(id)) {
        loop_.KillTimer(id);
    }
}

void Scheduler::Woken(TaskId id) { RunPending(id); }

}  // namespace quippet
