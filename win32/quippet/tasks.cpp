// The GUI thread's event loop: a message-only task window, whose timers and
// posted messages carry the core's task ids back to its Scheduler, which
// decides what runs, and whose socket messages carry Winsock's notices. Work
// handed elsewhere runs on a thread of its own that only posts its id back.
#include <algorithm>
#include <iterator>
#include <thread>

#include "win32/quippet/win32_event_loop.h"

namespace quippet::win32 {

namespace {

constexpr UINT kRunTaskMessage = WM_APP + 1;

}  // namespace

Win32EventLoop::Win32EventLoop(HINSTANCE instance, BeforeDispatch beforeDispatch)
    : beforeDispatch_(std::move(beforeDispatch)) {
    WNDCLASSEXA tasks{};
    tasks.cbSize = sizeof tasks;
    tasks.lpfnWndProc = TaskProcedure;
    tasks.hInstance = instance;
    tasks.lpszClassName = kTaskClass;
    RegisterClassExA(&tasks);
    taskWindow_ = CreateWindowExA(0, kTaskClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, this);
}

Win32EventLoop::~Win32EventLoop() { DestroyWindow(taskWindow_); }

LRESULT CALLBACK Win32EventLoop::TaskProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->TaskMessage(window, message, wParam, lParam);
}

LRESULT Win32EventLoop::TaskMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kArmedTimerMessage) {
        auto timer = armed_.begin();
        std::advance(timer, std::min<std::size_t>(wParam, armed_.size()));
        return timer == armed_.end() ? 0 : timer->second;
    }
    if (message >= kFirstSocketMessage && message < kFirstSocketMessage + kSocketMessages) {
        if (sockets_ != nullptr) {
            sockets_->OnSocketMessage(message, wParam, lParam);
        }
        return 0;
    }
    if (runner_ != nullptr && message == WM_TIMER) {
        runner_->TimerFired(static_cast<TaskId>(wParam));
        return 0;
    }
    if (runner_ != nullptr && message == kRunTaskMessage) {
        runner_->Woken(static_cast<TaskId>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A timer of the GUI thread's own window: Wine starts and ends a thread for
// each one-shot multimedia timer, which costs more than the timer's work.
// SetTimer on an id the window has replaces that timer.
bool Win32EventLoop::SetTimer(TaskId id, unsigned intervalMs) {
    if (::SetTimer(taskWindow_, id, intervalMs, nullptr) == 0) {
        armed_.erase(id);
        return false;
    }
    armed_[id] = intervalMs;
    return true;
}

void Win32EventLoop::KillTimer(TaskId id) {
    ::KillTimer(taskWindow_, id);
    armed_.erase(id);
}

void Win32EventLoop::Wake(TaskId id) { PostMessageA(taskWindow_, kRunTaskMessage, id, 0); }

void Win32EventLoop::RunElsewhere(std::function<void()> work, TaskId id) {
    std::thread([work = std::move(work), id, window = taskWindow_] {
        work();
        // The message hands the work's result over: the GUI thread reads it
        // only after receiving it.
        PostMessageA(window, kRunTaskMessage, id, 0);
    }).detach();
}

void Win32EventLoop::RunMessageLoop() { win32::RunMessageLoop(beforeDispatch_); }

}  // namespace quippet::win32
