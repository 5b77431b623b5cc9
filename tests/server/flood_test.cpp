// A minute's flood of the largest lines from one user, against the server as
// shipped on loopback sockets: a user whose client reads two blocks a second
// keeps up and is never closed, the flood reaches it no faster than the flood
// limit lets it, and the flooder is told.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/replies.h"
#include "tests/server/loopback_client.h"
#include "tests/server/polling_reader.h"
#include "tests/server/running_server.h"

namespace quippet::server::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How many times `text` comes in the blocks.
std::size_t CountIn(const std::vector<std::string>& blocks, const std::string& text) {
    std::size_t count = 0;
    for (const auto& block : blocks) {
        for (auto at = block.find(text); at != std::string::npos; at = block.find(text, at + 1)) {
            ++count;
        }
    }
    return count;
}

TEST(Flood, AMinuteOfItNeitherDropsASlowReaderNorReachesItFasterThanTheLimit) {
    constexpr auto kFloodFor = 60s;
    constexpr std::size_t kLineBytes = 8000;
    RunningServer server(ServerOptions{});                 // as shipped
    PollingReader reader(server.Port(), "Reader", 500ms);  // two blocks a second
    PollingReader flooder(server.Port(), "Flooder", 10ms);
    reader.BlocksHolding({"<Flooder> just Logged In!"});

    const std::string mark = "<Flooder> flood ";
    const auto start = Clock::now();
    for (int i = 0; Clock::now() - start < kFloodFor; ++i) {
        std::string line = mark + std::to_string(i) + " ";
        line.resize(kLineBytes, 'f');
        flooder.Send(line);
        std::this_thread::sleep_for(10ms);
    }
    LoopbackClient calm(server.Port());
    calm.Login("Calm");
    calm.Send("<Calm> still with us, Reader?");
    const std::vector<std::string> blocks = reader.BlocksHolding({"<Calm> still with us, Reader?"});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const FloodLimit limit;
    const std::size_t relayed = CountIn(blocks, mark);
    EXPECT_GT(relayed, 0u);
    EXPECT_LE(relayed, limit.burstLines + limit.linesPerSecond * seconds);
    EXPECT_LE(static_cast<double>(relayed * kLineBytes),
              limit.BurstBytes() + limit.bytesPerSecond * seconds)
        << relayed << " lines of " << kLineBytes << " bytes in " << seconds << " s";
    flooder.BlocksHolding({std::string(NoticeText(Notice::Flooding))});
    server.WaitForLog("refused #2 <Flooder>: over the flood limit");
    EXPECT_EQ(server.LogLinesHolding("<Reader>"), std::vector<std::string>{"login #1 <Reader>"})
        << "the reader was never closed";
}

}  // namespace
}  // namespace quippet::server::testing
