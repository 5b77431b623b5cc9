// The Scheduler role on Win32 for both programs' GUI threads: posted tasks,
// one-shot timers and the answers of work run on other threads all reach the
// thread as messages to a message-only window, and the clock's texts come
// from the user's locale. Each program runs its own message loop.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "common/scheduler.h"

namespace quippet::win32 {

class Win32Scheduler : public virtual Scheduler {
public:
    // Makes the task window on the calling thread, which becomes the thread
    // every task runs on.
    explicit Win32Scheduler(HINSTANCE instance);
    ~Win32Scheduler() override;
    Win32Scheduler(const Win32Scheduler&) = delete;
    Win32Scheduler& operator=(const Win32Scheduler&) = delete;

    void Post(Task task) override;
    TimerId StartTimer(unsigned intervalMs, Task onFire) override;
    bool RestartTimer(TimerId id, unsigned intervalMs, Task onFire) override;
    void KillTimer(TimerId id) override;
    void RunElsewhere(Task work, Task done) override;
    // In the code page, as the client's core takes its texts.
    std::string DateText() override;
    std::string TimeText() override;

private:
    static LRESULT CALLBACK TaskProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    TimerId AddPending(Task task);
    void RunPending(TimerId id);

    // Tasks waiting for their turn on the GUI thread: posted ones and armed
    // timers (each a timer of taskWindow_ with the same id), by id.
    HWND taskWindow_ = nullptr;
    std::map<TimerId, Task> pending_;
    TimerId lastId_ = 0;
};

}  // namespace quippet::win32
