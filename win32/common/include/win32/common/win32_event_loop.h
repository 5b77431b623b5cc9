// The GUI thread's message loop on Win32 and its timers, for both programs: a
// message-only task window whose timers and posted messages carry the core's
// task ids, which also takes Winsock's notices for the client's sockets, and
// the clock's texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/event_loop.h"
#include "win32/common/message_loop.h"
#include "win32/common/task_window.h"

namespace quippet::win32 {

// The task window's messages from kFirstSocketMessage on carry Winsock's
// notices, each socket in a message of its own.
inline constexpr UINT kFirstSocketMessage = WM_APP + 16;
inline constexpr UINT kSocketMessages = 0x3000;

class SocketMessages {
public:
    virtual ~SocketMessages() = default;
    virtual void OnSocketMessage(UINT message, WPARAM socket, LPARAM notice) = 0;
};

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

    // The window Winsock posts the sockets' notices to, and where they go.
    HWND TaskWindow() const { return taskWindow_; }
    void SetSocketMessages(SocketMessages* sockets) { sockets_ = sockets; }

private:
    static LRESULT CALLBACK TaskProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The task window is not yet taskWindow_ while it is being made.
    LRESULT TaskMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A timer shorter than a window timer can be runs on the thread pool's
    // timer thread, which only posts each fire, with the arming it belongs to.
    struct ShortTimer {
        HANDLE handle;
        std::uint64_t arming;
    };
    struct ShortFire {
        HWND window;
        TaskId id;
        std::uint64_t arming;
    };
    static void CALLBACK PostShortFire(PVOID fire, BOOLEAN);
    void KillShortTimer(TaskId id);

    BeforeDispatch beforeDispatch_;
    TaskRunner* runner_ = nullptr;
    SocketMessages* sockets_ = nullptr;
    HWND taskWindow_ = nullptr;
    std::map<TaskId, unsigned> armed_;  // the timers armed and not killed, by id
    std::map<TaskId, ShortTimer> shortTimers_;
    std::map<TaskId, std::unique_ptr<ShortFire>> shortFires_;
    std::uint64_t shortArmings_ = 0;
    std::uint64_t messagesTaken_ = 0;
};

}  // namespace quippet::win32
