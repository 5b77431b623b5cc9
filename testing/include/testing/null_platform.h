// The event loop, the network, the sockets and the TLS engine of a platform
// that does nothing: timers never fire, posted work never runs, a stream never
// connects, every socket call fails, no TLS connection is made. A test double
// starts from the role it fakes and overrides only what it checks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "connection/network.h"
#include "platform/event_loop.h"
#include "platform/notice_sockets.h"
#include "platform/scheduler.h"
#include "platform/socket_api.h"
#include "platform/tls_engine.h"

namespace quippet::testing {

// No timer can be armed, and wake-ups and work handed elsewhere are dropped.
class NullEventLoop : public EventLoop {
public:
    void SetTaskRunner(TaskRunner*) override {}
    bool SetTimer(TaskId, unsigned) override { return false; }
    void KillTimer(TaskId) override {}
    void Wake(TaskId) override {}
    void RunElsewhere(std::function<void()>, TaskId) override {}
    void RunMessageLoop() override {}
    std::string DateText() override { return {}; }
    std::string TimeText() override { return {}; }
};

struct NullLoopHolder {
    NullEventLoop nullLoop;
};

// The scheduler on that loop: nothing ever runs.
class NullScheduler : private NullLoopHolder, public Scheduler {
public:
    NullScheduler() : Scheduler(nullLoop) {}
};

// A stream that never connects, sends nothing and reports nothing.
class NullTransport : public Transport {
public:
    void Connect(const std::string&, std::uint16_t, unsigned) override {}
    bool Send(std::string_view, bool) override { return false; }
    void Close() override {}
    void HoldReceiving() override {}
    void ResumeReceiving() override {}
};

class NullNetwork : public Network {
public:
    std::unique_ptr<Transport> NewTransport(TransportEvents&) override {
        return std::make_unique<NullTransport>();
    }
    std::string ResolveIPv4(const std::string&) override { return {}; }
};

class NullSocketApi : public virtual SocketApi {
public:
    SocketHandle OpenStreamSocket() override { return -1; }
    int SetNonBlocking(SocketHandle) override { return -1; }
    std::optional<std::uint32_t> InetAddr(const std::string&) override { return std::nullopt; }
    int Connect(SocketHandle, std::uint32_t, std::uint16_t) override { return -1; }
    SelectOutcome Select(SocketHandle, SelectSet, int) override { return {-1, true}; }
    int Send(SocketHandle, std::string_view) override { return -1; }
    int Receive(SocketHandle, char*, int) override { return -1; }
    int Shutdown(SocketHandle) override { return -1; }
    int Close(SocketHandle) override { return -1; }
    std::string ResolveIPv4(const std::string&) override { return {}; }
};

class NullNoticeSockets : public NoticeSockets {
public:
    SocketHandle Open(SocketListener&) override { return -1; }
    std::optional<std::uint32_t> InetAddr(const std::string&) override { return std::nullopt; }
    bool Connect(SocketHandle, std::uint32_t, std::uint16_t) override { return false; }
    int Send(SocketHandle, std::string_view) override { return -1; }
    int Receive(SocketHandle, char*, int) override { return -1; }
    long BytesWaiting(SocketHandle) override { return -1; }
    void Shutdown(SocketHandle) override {}
    void Close(SocketHandle) override {}
    std::string ResolveIPv4(const std::string&) override { return {}; }
};

class NullTlsEngine : public TlsEngine {
public:
    std::unique_ptr<TlsConnection> NewConnection() override { return nullptr; }
};

}  // namespace quippet::testing
