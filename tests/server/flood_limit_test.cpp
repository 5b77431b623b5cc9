/*
 * Checks the two buckets that limit a sender, one of lines and one of bytes. A line passes only if
 * both can pay for it; both refill with time up to a cap. The table cases replay timed lines
 * against one budget, and the last test follows when the budget is full again. Times are passed
 * in, so an hour of silence costs nothing.
 */
#include "server/flood_limit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quippet::server {
namespace {

using namespace std::chrono_literals;
using Clock = SenderBudget::Clock;

const Clock::time_point kStart{1000s};

// Lines sent at given times and whether each passes.
struct Line {
    // May be smaller than in the line before, which is how a clock going back is played.
    std::chrono::milliseconds at;  // after the start
    std::size_t bytes;
    bool passes;
};

struct BudgetCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    FloodLimit limit;
    std::vector<Line> lines;
};

void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

// `count` lines of `bytes` at `at`, each passing or not.
std::vector<Line> Lines(int count, std::chrono::milliseconds at, std::size_t bytes, bool passes) {
    return std::vector<Line>(static_cast<std::size_t>(count), Line{at, bytes, passes});
}

std::vector<Line> Joined(std::initializer_list<std::vector<Line>> parts) {
    std::vector<Line> lines;
    for (const auto& part : parts) {
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

class SenderBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(SenderBudgetTest, LetsThroughWhatTheBucketsHoldAndNothingMore) {
    const BudgetCase& c = GetParam();
    // One budget serves the whole case: each result depends on what the earlier lines took, so
    // their order matters.
    SenderBudget budget(c.limit, kStart);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const Line& line = c.lines[i];
        EXPECT_EQ(budget.Take(c.limit, line.bytes, kStart + line.at), line.passes)
            << "line " << i << " at " << line.at.count() << " ms, " << line.bytes << " bytes";
    }
}

const FloodLimit kDefault;

// The default gives 5 lines and 8192 bytes a second with a burst of 20 lines, so a line comes back
// every 200 ms and the byte bucket holds 20 / 5 = 4 seconds, 32768 bytes. In the four-second case
// 32700 bytes pass, 68 remain, and 60 more leave 8; at 900 ms there are about 7380, too few for
// 8000, at 1000 ms 8200. With 100 bytes a second the bucket still holds one line of 8182, which
// takes 81.82 s to refill. A byte rate of 0 drops only the byte bucket, a line rate of 0 the whole
// limit.
INSTANTIATE_TEST_SUITE_P(
    Buckets, SenderBudgetTest,
    ::testing::Values(
        BudgetCase{
            "APasteOfTheBurstPassesAtOnceAndTheNextWaits", kDefault,
            Joined({Lines(20, 0ms, 40, true), Lines(1, 0ms, 40, false), Lines(1, 199ms, 40, false),
                    Lines(1, 200ms, 40, true), Lines(1, 200ms, 40, false)})},
        BudgetCase{"LinesAtTheRateAlwaysPass", kDefault,
                   [] {
                       std::vector<Line> lines;
                       for (int i = 0; i < 200; ++i) {
                           // Each gap earns back one line and about 1638 bytes, more than the 1000
                           // spent, so neither bucket ever runs down.
                           lines.push_back({std::chrono::milliseconds(200 * i), 1000, true});
                       }
                       return lines;
                   }()},
        BudgetCase{"TheByteBucketHoldsFourSecondsOfBytes", kDefault,
                   Joined({Lines(4, 0ms, 8000, true), Lines(1, 0ms, 700, true),
                           Lines(1, 0ms, 8000, false), Lines(1, 0ms, 60, true),
                           Lines(1, 900ms, 8000, false), Lines(1, 1000ms, 8000, true)})},
        BudgetCase{"ARefusedLineTakesNothing", kDefault,
                   Joined({Lines(4, 0ms, 8182, true), Lines(3, 100ms, 8182, false),
                           Lines(1, 100ms, 819, true)})},
        BudgetCase{"AQuietSenderGetsNoMoreThanTheBurstBack", kDefault,
                   Joined({Lines(20, 0ms, 10, true), Lines(20, 3600s, 10, true),
                           Lines(1, 3600s, 10, false)})},
        BudgetCase{"ALineOfTheLargestSizePassesWhateverTheByteRate", FloodLimit{1, 100, 1},
                   Joined({Lines(1, 0ms, 8182, true), Lines(1, 1000ms, 8182, false),
                           Lines(1, 81820ms, 8182, true)})},
        BudgetCase{"BytesUncountedLeaveTheLines", FloodLimit{5, 0, 20},
                   Joined({Lines(20, 0ms, 8182, true), Lines(1, 0ms, 1, false)})},
        BudgetCase{"OffLetsEverythingThrough", FloodLimit{0, 8192, 20},
                   Lines(1000, 0ms, 8182, true)},
        BudgetCase{"TheClockGoingBackGivesNothing", kDefault,
                   Joined({Lines(20, 10s, 10, true), Lines(1, 0ms, 10, false),
                           Lines(1, 10200ms, 10, true)})}),
    [](const auto& info) { return info.param.name; });

TEST(SenderBudget, IsRestedOnceBothBucketsAreFullAgain) {
    SenderBudget budget(kDefault, kStart);
    EXPECT_TRUE(budget.Rested(kDefault, kStart));
    ASSERT_TRUE(budget.Take(kDefault, 8000, kStart));
    EXPECT_FALSE(budget.Rested(kDefault, kStart + 200ms)) << "the line is back, not the bytes";
    // 8000 / 8192 is 0.9766 s, so the bytes are still short at 976 ms and full at 977 ms.
    EXPECT_FALSE(budget.Rested(kDefault, kStart + 976ms));
    EXPECT_TRUE(budget.Rested(kDefault, kStart + 977ms)) << "8000 bytes at 8192 a second";
    for (int i = 0; i < 20; ++i) {
        // Empties the line bucket at 1 s; its 20 lines need 4 s, while the 20 bytes are back
        // within milliseconds.
        ASSERT_TRUE(budget.Take(kDefault, 1, kStart + 1s));
    }
    EXPECT_FALSE(budget.Rested(kDefault, kStart + 4999ms));
    EXPECT_TRUE(budget.Rested(kDefault, kStart + 5s)) << "20 lines at 5 a second";
}

}  // namespace
}  // namespace quippet::server
