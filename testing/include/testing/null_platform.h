// The scheduler and the sockets of a platform that does nothing: timers never
// fire, posted work never runs, every socket call fails. A test double starts
// from the role it fakes and overrides only what it checks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/scheduler.h"
#include "common/socket_api.h"

namespace quippet::testing {

// Posted tasks, timers and work handed elsewhere are dropped: nothing ever runs.
class NullScheduler : public Scheduler {
public:
    void Post(Task) override {}
    void RunMessageLoop() override {}
    TimerId StartTimer(unsigned, Task) override { return 0; }
    bool RestartTimer(TimerId, unsigned, Task) override { return false; }
    void KillTimer(TimerId) override {}
    void RunElsewhere(Task, Task) override {}
    std::string DateText() override { return {}; }
    std::string TimeText() override { return {}; }
};

class NullSocketApi : public virtual SocketApi {
public:
    SocketHandle OpenStreamSocket() override { return -1; }
    int SetNonBlocking(SocketHandle) override { return -1; }
    std::optional<std::uint32_t> InetAddr(const std::string&) override { return std::nullopt; }
    int Connect(SocketHandle, std::uint32_t, std::uint16_t) override { return -1; }
    SelectOutcome Select(SocketHandle, SelectSet, int) override { return {-1, true}; }
    int Readiness(SocketHandle, SelectSet, int) override { return -1; }
    int Send(SocketHandle, std::string_view) override { return -1; }
    int Receive(SocketHandle, char*, int) override { return -1; }
    int Peek(SocketHandle) override { return -1; }
    int Shutdown(SocketHandle) override { return -1; }
    int Close(SocketHandle) override { return -1; }
    std::string ResolveIPv4(const std::string&) override { return {}; }
};

}  // namespace quippet::testing
