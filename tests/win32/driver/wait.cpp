/*
 * Polls a condition with 10 ms pauses against a steady-clock deadline, testing it before the clock
 * so that even a zero timeout gets one try.
 */
#include "driver/wait.h"

#include <thread>

namespace quippet::driver {

namespace {
constexpr std::chrono::milliseconds kPollInterval{10};
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace quippet::driver
