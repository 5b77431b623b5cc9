// Posted tasks, one-shot timers, work on other threads and the message loop. A task runs on
// the GUI thread when a message carrying its id reaches the message-only task
// window: a posted one, or the window's own timer of that id. A timer ticks
// on while its task runs, so that a task re-arming it (the poll does, at the
// end of every run) resets it under the same id in one call; one its task
// does not re-arm is killed then, so that it fires once. A killed timer's id
// is no longer pending, so a late message for it runs nothing.
#include "win32/quippet/win32_front_end.h"

#include <memory>
#include <thread>

#include "connection/polled_transport.h"
#include "win32/common/drain_messages.h"

namespace quippet::win32 {

namespace {

constexpr char kTaskClass[] = "QuippetTasks";
constexpr UINT kRunTaskMessage = WM_APP + 1;

}  // namespace

void Win32FrontEnd::CreateTaskWindow() {
    WNDCLASSEXA tasks{};
    tasks.cbSize = sizeof tasks;
    tasks.lpfnWndProc = TaskProcedure;
    tasks.hInstance = instance_;
    tasks.lpszClassName = kTaskClass;
    RegisterClassExA(&tasks);
    taskWindow_ = CreateWindowExA(0, kTaskClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance_, this);
}

LRESULT CALLBACK Win32FrontEnd::TaskProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    Win32FrontEnd* self = FrontEndOf(window, message, lParam);
    if (message == WM_TIMER && self != nullptr) {
        const auto id = static_cast<TimerId>(wParam);
        self->RunPending(id);
        if (!self->pending_.contains(id)) {
            ::KillTimer(window, wParam);
        }
        return 0;
    }
    if (message == kRunTaskMessage && self != nullptr) {
        self->RunPending(static_cast<TimerId>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

Scheduler::TimerId Win32FrontEnd::AddPending(Task task) {
    // Ids are never reused within a run, and 0 stays free as "no timer".
    if (++lastId_ == 0) {
        ++lastId_;
    }
    pending_[lastId_] = std::move(task);
    return lastId_;
}

void Win32FrontEnd::RunPending(TimerId id) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) {
        return;
    }
    // The task may start or kill timers: take it out first.
    const Task task = std::move(found->second);
    pending_.erase(found);
    task();
}

void Win32FrontEnd::Post(Task task) {
    const TimerId id = AddPending(std::move(task));
    PostMessageA(taskWindow_, kRunTaskMessage, id, 0);
}

void Win32FrontEnd::RunElsewhere(Task work, Task done) {
    const TimerId id = AddPending(std::move(done));
    std::thread([work = std::move(work), id, window = taskWindow_] {
        work();
        // The message hands the work's result over: the GUI thread reads it
        // only after receiving it.
        PostMessageA(window, kRunTaskMessage, id, 0);
    }).detach();
}

Scheduler::TimerId Win32FrontEnd::StartTimer(unsigned intervalMs, Task onFire) {
    // A timer of the GUI thread's own window: Wine starts and ends a thread
    // for each one-shot multimedia timer, which costs more than an idle poll.
    const TimerId id = AddPending(std::move(onFire));
    if (SetTimer(taskWindow_, id, intervalMs, nullptr) == 0) {
        pending_.erase(id);
        return 0;
    }
    return id;
}

bool Win32FrontEnd::RestartTimer(TimerId id, unsigned intervalMs, Task onFire) {
    // SetTimer on a timer id the window has replaces that timer.
    pending_[id] = std::move(onFire);
    if (SetTimer(taskWindow_, id, intervalMs, nullptr) == 0) {
        pending_.erase(id);
        return false;
    }
    return true;
}

void Win32FrontEnd::KillTimer(TimerId id) {
    if (pending_.erase(id) != 0) {
        ::KillTimer(taskWindow_, id);
    }
}

std::unique_ptr<Transport> Win32FrontEnd::NewTransport(TransportEvents& events) {
    return std::make_unique<PolledTransport>(*this, *this, events);
}

void Win32FrontEnd::RunMessageLoop() {
    win32::RunMessageLoop([this](const MSG& msg) { return RouteInput(msg); });
}

}  // namespace quippet::win32
