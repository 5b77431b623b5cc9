// A relay on the loopback interface between a program under test and a server, as a tap
// on the wire between them: it listens on a free port of 127.0.0.1, and for each
// connection it accepts it connects to the server and passes every byte on, both ways,
// keeping what went each way.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "driver/loopback.h"

namespace quippet::chat_test {

class Relay {
public:
    explicit Relay(std::uint16_t serverPort);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    std::uint16_t Port() const { return listener_.Port(); }
    // Every byte passed on so far, each way.
    std::string ToServer() const;
    std::string ToClient() const;

private:
    void Run();
    // Passes bytes both ways until either end closes.
    void Pass(driver::LoopbackConnection& client, driver::LoopbackConnection& server);

    std::uint16_t serverPort_;
    driver::LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::string toServer_;
    std::string toClient_;
    std::thread thread_;
};

}  // namespace quippet::chat_test
