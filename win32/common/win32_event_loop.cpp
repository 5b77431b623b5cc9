// The GUI thread's event loop: a message-only task window, whose timers and
// posted messages carry the core's task ids back to its Scheduler, which
// decides what runs, and whose socket messages carry Winsock's notices. Work
// handed elsewhere runs on a thread of its own that only posts its id back.
#include "win32/common/win32_event_loop.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace quippet::win32 {

namespace {

constexpr UINT kRunTaskMessage = WM_APP + 1;
// A short timer's fire: the timer's id and the arming it belongs to.
constexpr UINT kShortTimerMessage = WM_APP + 3;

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

Win32EventLoop::~Win32EventLoop() {
    while (!shortTimers_.empty()) {
        KillShortTimer(shortTimers_.begin()->first);
    }
    DestroyWindow(taskWindow_);
}

LRESULT CALLBACK Win32EventLoop::TaskProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32EventLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->TaskMessage(window, message, wParam, lParam);
}

LRESULT Win32EventLoop::TaskMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kArmedTimerMessage) {
        auto timer = armed_.begin();
        std::advance(timer, std::min<std::size_t>(wParam, armed_.size()));
        return timer == armed_.end() ? 0 : timer->second;
    }
    if (message == kMessagesTakenMessage) {
        return static_cast<LRESULT>(messagesTaken_);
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
    if (runner_ != nullptr && message == kShortTimerMessage) {
        // A fire of an arming that was killed or replaced since is dropped.
        const auto timer = shortTimers_.find(static_cast<TaskId>(wParam));
        if (timer != shortTimers_.end() &&
            timer->second.arming == static_cast<std::uint64_t>(lParam)) {
            runner_->TimerFired(static_cast<TaskId>(wParam));
        }
        return 0;
    }
    if (runner_ != nullptr && message == kRunTaskMessage) {
        runner_->Woken(static_cast<TaskId>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A timer of the GUI thread's own window: Wine starts and ends a thread for
// each one-shot multimedia timer, which costs more than the timer's work.
// SetTimer on an id the window has replaces that timer. A window timer fires
// 10 ms after it is armed at the soonest: a shorter one (the quiet gap before
// a receive) is a timer of the thread pool's timer thread, which only posts.
bool Win32EventLoop::SetTimer(TaskId id, unsigned intervalMs) {
    const bool wasShort = shortTimers_.contains(id);
    KillShortTimer(id);
    armed_.erase(id);
    bool armed = false;
    if (intervalMs >= USER_TIMER_MINIMUM) {
        armed = ::SetTimer(taskWindow_, id, intervalMs, nullptr) != 0;
    } else {
        if (!wasShort) {
            ::KillTimer(taskWindow_, id);
        }
        auto& fire = shortFires_[id];
        fire = std::make_unique<ShortFire>(ShortFire{taskWindow_, id, ++shortArmings_});
        HANDLE handle = nullptr;
        armed = CreateTimerQueueTimer(&handle, nullptr, PostShortFire, fire.get(), intervalMs,
                                      intervalMs, WT_EXECUTEINTIMERTHREAD) != FALSE;
        if (armed) {
            shortTimers_[id] = {handle, fire->arming};
        }
    }
    if (armed) {
        armed_[id] = intervalMs;
    }
    return armed;
}

void CALLBACK Win32EventLoop::PostShortFire(PVOID fire, BOOLEAN) {
    const auto* shortFire = static_cast<const ShortFire*>(fire);
    PostMessageW(shortFire->window, kShortTimerMessage, shortFire->id,
                 static_cast<LPARAM>(shortFire->arming));
}

void Win32EventLoop::KillTimer(TaskId id) {
    ::KillTimer(taskWindow_, id);
    KillShortTimer(id);
    armed_.erase(id);
}

void Win32EventLoop::KillShortTimer(TaskId id) {
    const auto timer = shortTimers_.find(id);
    if (timer != shortTimers_.end()) {
        // Waits only for a fire being posted just now.
        DeleteTimerQueueTimer(nullptr, timer->second.handle, INVALID_HANDLE_VALUE);
        shortTimers_.erase(timer);
    }
    shortFires_.erase(id);
}

void Win32EventLoop::Wake(TaskId id) { PostMessageW(taskWindow_, kRunTaskMessage, id, 0); }

void Win32EventLoop::RunElsewhere(std::function<void()> work, TaskId id) {
    std::thread([work = std::move(work), id, window = taskWindow_] {
        work();
        // The message hands the work's result over: the GUI thread reads it
        // only after receiving it.
        PostMessageW(window, kRunTaskMessage, id, 0);
    }).detach();
}

void Win32EventLoop::RunMessageLoop() {
    win32::RunMessageLoop([this](const MSG& msg) {
        ++messagesTaken_;
        return beforeDispatch_ && beforeDispatch_(msg);
    });
}

}  // namespace quippet::win32
