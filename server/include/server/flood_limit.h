// How much one user may have relayed: two token buckets, one counting lines
// and one counting bytes, that refill at a steady rate up to a burst.
#pragma once

#include <chrono>
#include <cstddef>

namespace quippet::server {

struct FloodLimit {
    double linesPerSecond = 5;     // 0 turns the limit off
    double bytesPerSecond = 8192;  // 0 counts no bytes
    double burstLines = 20;

    bool Off() const { return linesPerSecond == 0; }
    // The byte bucket holds as many seconds' worth as the line bucket, and at
    // least one text of the largest size, so that any line can pass.
    double BurstBytes() const;
};

// What one sender has left of the limit. Both buckets start full, so that a
// newcomer can paste a burst at once.
class SenderBudget {
public:
    using Clock = std::chrono::steady_clock;

    SenderBudget(const FloodLimit& limit, Clock::time_point now);

    // Takes one line of `bytes` at `now` when both buckets hold enough for it;
    // otherwise takes nothing and gives false. A line is always let through
    // while the limit is off.
    bool Take(const FloodLimit& limit, std::size_t bytes, Clock::time_point now);
    // Whether both buckets are full again at `now`: the sender has been slow
    // long enough to have its whole burst back.
    bool Rested(const FloodLimit& limit, Clock::time_point now) const;

private:
    struct Levels {
        double lines;
        double bytes;
    };

    // What the buckets hold at `now`.
    Levels At(const FloodLimit& limit, Clock::time_point now) const;

    float lines_;
    float bytes_;
    Clock::time_point filled_;  // when the buckets were last topped up
};

}  // namespace quippet::server
