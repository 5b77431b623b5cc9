#include "server/flood_limit.h"

#include <algorithm>

#include "protocol/wire.h"

namespace quippet::server {

namespace {

// What rounding in the refill may leave a bucket short of a whole line or byte.
constexpr double kSlack = 1e-3;

}  // namespace

double FloodLimit::BurstBytes() const {
    return std::max(bytesPerSecond * burstLines / linesPerSecond,
                    static_cast<double>(protocol::kMaxTextBytes));
}

SenderBudget::SenderBudget(const FloodLimit& limit, Clock::time_point now)
    : lines_(static_cast<float>(limit.burstLines)),
      bytes_(limit.Off() ? 0.0F : static_cast<float>(limit.BurstBytes())),
      filled_(now) {}

bool SenderBudget::Take(const FloodLimit& limit, std::size_t bytes, Clock::time_point now) {
    if (limit.Off()) {
        return true;
    }
    const double seconds = std::chrono::duration<double>(now - filled_).count();
    filled_ = std::max(filled_, now);
    const double lines =
        std::min(lines_ + std::max(seconds, 0.0) * limit.linesPerSecond, limit.burstLines);
    const double byteCount =
        std::min(bytes_ + std::max(seconds, 0.0) * limit.bytesPerSecond, limit.BurstBytes());
    const bool fits = lines + kSlack >= 1 && (limit.bytesPerSecond == 0 ||
                                              byteCount + kSlack >= static_cast<double>(bytes));
    lines_ = static_cast<float>(fits ? lines - 1 : lines);
    bytes_ = static_cast<float>(fits && limit.bytesPerSecond != 0 ? byteCount - bytes : byteCount);
    return fits;
}

}  // namespace quippet::server
