// A task runs on the GUI thread when a message carrying its id reaches the
// message-only task window: a posted one, or the window's own timer of that
// id. A timer ticks on while its task runs, so that a task re-arming it (the
// client's poll does, at the end of every run) resets it under the same id in
// one call; one its task does not re-arm is killed then, so that it fires
// once. A killed timer's id is no longer pending, so a late message for it
// runs nothing.
#include "win32/common/win32_scheduler.h"

#include <thread>

namespace quippet::win32 {

namespace {

constexpr wchar_t kTaskClass[] = L"QuippetTasks";
constexpr UINT kRunTaskMessage = WM_APP + 1;

using LocaleFormatter = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR, int);

std::string NowAsText(LocaleFormatter format) {
    constexpr DWORD kFlags = LOCALE_NOUSEROVERRIDE;
    // One call reads the clock and formats it: a size asked for first may be
    // that of the second before (9:59:59 becoming 10:00:00), and the poll
    // asks ten times a second. Only a text longer than the buffer asks for
    // its size first.
    std::string text(128, '\0');
    int written = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, text.data(),
                         static_cast<int>(text.size()));
    if (written <= 0) {
        const int size = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, nullptr, 0);
        if (size <= 0) {
            return {};
        }
        text.assign(static_cast<std::size_t>(size), '\0');
        written = format(LOCALE_USER_DEFAULT, kFlags, nullptr, nullptr, text.data(), size);
    }
    // The count includes the terminating zero.
    text.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);
    return text;
}

}  // namespace

Win32Scheduler::Win32Scheduler(HINSTANCE instance) {
    WNDCLASSEXW tasks{};
    tasks.cbSize = sizeof tasks;
    tasks.lpfnWndProc = TaskProcedure;
    tasks.hInstance = instance;
    tasks.lpszClassName = kTaskClass;
    RegisterClassExW(&tasks);
    taskWindow_ = CreateWindowExW(0, kTaskClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, this);
}

Win32Scheduler::~Win32Scheduler() { DestroyWindow(taskWindow_); }

LRESULT CALLBACK Win32Scheduler::TaskProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Scheduler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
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
    return DefWindowProcW(window, message, wParam, lParam);
}

Scheduler::TimerId Win32Scheduler::AddPending(Task task) {
    // Ids are never reused within a run, and 0 stays free as "no timer".
    if (++lastId_ == 0) {
        ++lastId_;
    }
    pending_[lastId_] = std::move(task);
    return lastId_;
}

void Win32Scheduler::RunPending(TimerId id) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) {
        return;
    }
    // The task may start or kill timers: take it out first.
    const Task task = std::move(found->second);
    pending_.erase(found);
    task();
}

void Win32Scheduler::Post(Task task) {
    const TimerId id = AddPending(std::move(task));
    PostMessageW(taskWindow_, kRunTaskMessage, id, 0);
}

void Win32Scheduler::RunElsewhere(Task work, Task done) {
    const TimerId id = AddPending(std::move(done));
    std::thread([work = std::move(work), id, window = taskWindow_] {
        work();
        // The message hands the work's result over: the GUI thread reads it
        // only after receiving it.
        PostMessageW(window, kRunTaskMessage, id, 0);
    }).detach();
}

Scheduler::TimerId Win32Scheduler::StartTimer(unsigned intervalMs, Task onFire) {
    // A timer of the GUI thread's own window: Wine starts and ends a thread
    // for each one-shot multimedia timer, which costs more than an idle poll.
    const TimerId id = AddPending(std::move(onFire));
    if (SetTimer(taskWindow_, id, intervalMs, nullptr) == 0) {
        pending_.erase(id);
        return 0;
    }
    return id;
}

bool Win32Scheduler::RestartTimer(TimerId id, unsigned intervalMs, Task onFire) {
    // SetTimer on a timer id the window has replaces that timer.
    pending_[id] = std::move(onFire);
    if (SetTimer(taskWindow_, id, intervalMs, nullptr) == 0) {
        pending_.erase(id);
        return false;
    }
    return true;
}

void Win32Scheduler::KillTimer(TimerId id) {
    if (pending_.erase(id) != 0) {
        ::KillTimer(taskWindow_, id);
    }
}

std::string Win32Scheduler::DateText() { return NowAsText(GetDateFormatA); }

std::string Win32Scheduler::TimeText() { return NowAsText(GetTimeFormatA); }

}  // namespace quippet::win32
