/*
 * Limits how often refusals are reported: within kReportInterval of a report Count returns 0, and
 * the next report adds those held back, so three give 4.
 */
#include "server/refusal_tally.h"

namespace quippet::server {

std::uint32_t RefusalTally::Count(Clock::time_point now) {
    if (!counted_ || now - spanStart_ >= kRecentSpan) {
        spanStart_ = now;
        recent_ = 0;
    }
    ++recent_;
    latest_ = now;
    if (counted_ && now - reported_ < kReportInterval) {
        ++unreported_;
        return 0;
    }
    counted_ = true;
    reported_ = now;
    const std::uint32_t reported = unreported_ + 1;
    unreported_ = 0;
    return reported;
}

}  // namespace quippet::server
