// The GUI thread's message loop on Win32 and its timers, for both programs: a
// message-only task window whose timers and posted messages carry the core's
// task ids, and the clock's texts.
#pragma once

#include <windows.h>

#include "platform/event_loop.h"
#include "win32/common/message_loop.h"

namespace quippet::win32 {

class Win32EventLoop final : public EventLoop {
public:
    // `beforeDispatch` sees every message the loop takes, before its window.
    Win32EventLoop(HINSTANCE instance, BeforeDispatch beforeDispatch);
    ~Win32EventLoop() override;
    Win32EventLoop(const Win32EventLoop&) = delete;
    Win32EventLoop& operator=(const Win32EventLoop&) = delete;

    // win32_event_loop.cpp
    void SetTaskRunner(TaskRunner* runner) override { runner_ = runner; }
    bool SetTimer(TaskId id, unsigned intervalMs) override;
    void KillTimer(TaskId id) override;
    void Wake(TaskId id) override;
    void RunElsewhere(std::function<void()> work, TaskId id) override;
    void RunMessageLoop() override;
    // clock_locale.cpp
    std::string DateText() override;
    std::string TimeText() override;

private:
    static LRESULT CALLBACK TaskProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    BeforeDispatch beforeDispatch_;
    TaskRunner* runner_ = nullptr;
    HWND taskWindow_ = nullptr;
};

}  // namespace quippet::win32
