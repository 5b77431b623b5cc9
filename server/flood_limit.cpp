/*
 * Meters a sender with two buckets, lines and bytes, which refill with time up to a burst. At
 * computes the levels without storing them; Take stores them and charges a message only when it
 * fits; Rested asks whether the buckets are full again.
 */
#include "server/flood_limit.h"

#include <algorithm>

#include "protocol/wire.h"

namespace quippet::server {

namespace {

// What rounding in the refill may leave a bucket short of a whole line or byte.
constexpr double kSlack = 1e-3;

}  // namespace

// At 2 lines and 1000 bytes a second, a burst of 10 lines gives 10000 / 2 = 5000 bytes, or
// kMaxTextBytes if that is more, so a text of that size can fit.
double FloodLimit::BurstBytes() const {
    return std::max(bytesPerSecond * burstLines / linesPerSecond,
                    static_cast<double>(protocol::kMaxTextBytes));
}

SenderBudget::SenderBudget(const FloodLimit& limit, Clock::time_point now)
    : lines_(static_cast<float>(limit.burstLines)),
      bytes_(limit.Off() ? 0.0F : static_cast<float>(limit.BurstBytes())),
      filled_(now) {}

SenderBudget::Levels SenderBudget::At(const FloodLimit& limit, Clock::time_point now) const {
    const double seconds = std::max(std::chrono::duration<double>(now - filled_).count(), 0.0);
    return {std::min(lines_ + seconds * limit.linesPerSecond, limit.burstLines),
            std::min(bytes_ + seconds * limit.bytesPerSecond, limit.BurstBytes())};
}

bool SenderBudget::Take(const FloodLimit& limit, std::size_t bytes, Clock::time_point now) {
    if (limit.Off()) {
        return true;
    }
    const Levels levels = At(limit, now);
    const bool countsBytes = limit.bytesPerSecond != 0;
    const bool fits = levels.lines + kSlack >= 1 &&
                      (!countsBytes || levels.bytes + kSlack >= static_cast<double>(bytes));
    // A refused message costs nothing, yet the refill up to now is kept.
    lines_ = static_cast<float>(fits ? levels.lines - 1 : levels.lines);
    bytes_ = static_cast<float>(fits && countsBytes ? levels.bytes - bytes : levels.bytes);
    // Never moves back, or an earlier now would let the same span refill twice.
    filled_ = std::max(filled_, now);
    return fits;
}

bool SenderBudget::Rested(const FloodLimit& limit, Clock::time_point now) const {
    const Levels levels = At(limit, now);
    return levels.lines + kSlack >= limit.burstLines &&
           (limit.bytesPerSecond == 0 || levels.bytes + kSlack >= limit.BurstBytes());
}

}  // namespace quippet::server
