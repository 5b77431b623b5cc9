// The refusals of one connection, or of the connections from one address, as
// the log reports them: the first at once, the rest in one line a few seconds
// apart with their count, so that no flood of refused lines fills the disk.
#pragma once

#include <chrono>
#include <cstdint>

namespace quippet::server {

class RefusalTally {
public:
    using Clock = std::chrono::steady_clock;

    // The least time between two log lines about one tally.
    static constexpr std::chrono::seconds kReportInterval{5};
    // The span over which Recent() counts.
    static constexpr std::chrono::seconds kRecentSpan{10};

    // Counts a refusal at `now`. Gives how many refusals its log line
    // reports (itself and those counted since the last line), or 0 when it is
    // not to be logged yet.
    std::uint32_t Count(Clock::time_point now);
    // Refusals counted since the last log line.
    std::uint32_t Unreported() const { return unreported_; }
    // Refusals since the start of the current span of kRecentSpan.
    std::uint32_t Recent() const { return recent_; }
    // When the latest refusal was counted.
    Clock::time_point Latest() const { return latest_; }

private:
    Clock::time_point reported_{};
    Clock::time_point spanStart_{};
    Clock::time_point latest_{};
    std::uint32_t unreported_ = 0;
    std::uint32_t recent_ = 0;
    bool counted_ = false;
};

}  // namespace quippet::server
