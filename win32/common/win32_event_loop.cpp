// The GUI thread's event loop: a message-only task window, whose timers and
// posted messages carry the core's task ids back to its Scheduler, which
// decides what runs. Work handed elsewhere runs on a thread of its own that
// only posts its id back.
#include "win32/common/win32_event_loop.h"

#include <thread>

namespace quippet::win32 {

namespace {

constexpr wchar_t kTaskClass[] = L"QuippetTasks";
constexpr UINT kRunTaskMessage = WM_APP + 1;

}  // namespace

Win32EventLoop::Win32EventLoop(HINSTANCE instance, BeforeDispatch beforeDispatch)
    : beforeDispatch_(std::move(beforeDispatch)) {
    WNDCLASSEXW tasks{};
    tasks.cbSize = sizeof tasks;
    tasks.lpfnWndProc = TaskProcedure;
    tasks.hInstance = instance;
    tasks.lpszClassName = kTaskClass;
    RegisterClassExW(&tasks);
    taskWindow_ = CreateWindowExW(0, kTaskClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, this);
}

Win32EventLoop::~Win32EventLoop() { DestroyWindow(taskWindow_); }

LRESULT CALLBACK Win32EventLoop::TaskProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && self->runner_ != nullptr) {
        if (message == WM_TIMER) {
            self->runner_->TimerFired(static_cast<TaskId>(wParam));
            return 0;
        }
        if (message == kRunTaskMessage) {
            self->runner_->Woken(static_cast<TaskId>(wParam));
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A timer of the GUI thread's own window: Wine starts and ends a thread for
// each one-shot multimedia timer, which costs more than an idle poll. SetTimer
// on an id the window has replaces that timer.
bool Win32EventLoop::SetTimer(TaskId id, unsigned intervalMs) {
    return ::SetTimer(taskWindow_, id, intervalMs, nullptr) != 0;
}

void Win32EventLoop::KillTimer(TaskId id) { ::KillTimer(taskWindow_, id); }

void Win32EventLoop::Wake(TaskId id) { PostMessageW(taskWindow_, kRunTaskMessage, id, 0); }

void Win32EventLoop::RunElsewhere(std::function<void()> work, TaskId id) {
    std::thread([work = std::move(work), id, window = taskWindow_] {
        work();
        // The message hands the work's result over: the GUI thread reads it
        // only after receiving it.
        PostMessageW(window, kRunTaskMessage, id, 0);
    }).detach();
}

void Win32EventLoop::RunMessageLoop() { win32::RunMessageLoop(beforeDispatch_); }

}  // namespace quippet::win32
