// What a stream under test reported, each report as "<virtual ms> <what>", and
// everything it received.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connection/transport.h"
#include "testing/virtual_scheduler.h"

namespace quippet::testing {

class RecordingStream : public TransportEvents {
public:
    explicit RecordingStream(const VirtualScheduler& clock) : clock_(clock) {}

    std::vector<std::string> events;
    std::string received;
    // Run on the next block, inside the report.
    std::function<void()> onBlock;

    void OnConnectTry(int tryNumber) override { Record("try " + std::to_string(tryNumber)); }
    void OnConnected() override { Record("connected"); }
    void OnFailed(TransportFailure why) override {
        static constexpr const char* kWhy[] = {"no connection", "handshake failed",
                                               "handshake timed out", "key refused"};
        Record(std::string("failed: ") + kWhy[static_cast<int>(why)]);
    }
    void OnReceived(std::string_view block) override {
        received += block;
        Record("block of " + std::to_string(block.size()));
        if (onBlock) {
            std::exchange(onBlock, {})();
        }
    }
    void OnClosed() override { Record("closed"); }

    // The latest report is `what`.
    bool Saw(std::string_view what) const {
        return !events.empty() && events.back().ends_with(" " + std::string(what));
    }

private:
    void Record(const std::string& what) {
        events.push_back(std::to_string(clock_.Now()) + " " + what);
    }
    const VirtualScheduler& clock_;
};

}  // namespace quippet::testing
