// The stream on a non-blocking socket that the GUI thread tests with
// zero-timeout readiness tests: the connect attempt's five completion tests
// one second apart, then a poll every receive interval that makes one
// receive of at most one block, and the drop test after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "connection/transport.h"
#include "platform/scheduler.h"
#include "platform/socket_api.h"
#include "platform/timer.h"

namespace quippet {

class PolledTransport final : public Transport {
public:
    PolledTransport(Scheduler& scheduler, SocketApi& sockets, TransportEvents& events);
    ~PolledTransport() override;
    PolledTransport(const PolledTransport&) = delete;
    PolledTransport& operator=(const PolledTransport&) = delete;

    void Connect(const std::string& address, std::uint16_t port,
                 unsigned receiveIntervalMs) override;
    bool Send(std::string_view text, bool onlyWhenWritable) override;
    void Close() override;
    void HoldReceiving() override;
    void ResumeReceiving() override;

private:
    void ConnectTry();
    void JudgeAttempt();
    void Poll();
    // Closes the socket, shut down first when `shutDown`; every timer stops.
    void CloseSocket(bool shutDown);
    // Runs `then` after `ms` on the attempt's timer.
    void After(unsigned ms, Timer::Handler then);

    Scheduler& scheduler_;
    SocketApi& sockets_;
    TransportEvents& events_;
    SocketHandle socket_ = 0;
    int connectTries_ = 0;
    std::int32_t lastTestResult_ = 0;
    bool connected_ = false;
    bool held_ = false;
    Timer attemptTimer_;
    Timer pollTimer_;
};

}  // namespace quippet
