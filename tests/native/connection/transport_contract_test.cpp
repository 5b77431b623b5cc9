// What every stream under the chat link does, as one table of cases run
// against each kind of stream, on the virtual clock over loopback: the
// connect attempt's tries and timing, one block per receive at the receive
// interval, nothing armed while nothing arrives, the peer's close, a close at
// this end, and holding back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection/notice_transport.h"
#include "loopback_peer.h"
#include "protocol/wire.h"
#include "testing/loopback_notice_sockets.h"
#include "testing/virtual_scheduler.h"

namespace quippet::testing {
namespace {

// Each report as "<virtual ms> <what>".
class RecordingStream : public TransportEvents {
public:
    explicit RecordingStream(const VirtualScheduler& clock) : clock_(clock) {}

    std::vector<std::string> events;
    std::string received;
    // Run on the next block, inside the report.
    std::function<void()> onBlock;

    void OnConnectTry(int tryNumber) override { Record("try " + std::to_string(tryNumber)); }
    void OnConnected() override { Record("connected"); }
    void OnFailed(TransportFailure) override { Record("failed"); }
    void OnReceived(std::string_view block) override {
        received += block;
        Record("block of " + std::to_string(block.size()));
        if (onBlock) {
            std::exchange(onBlock, {})();
        }
    }
    void OnClosed() override { Record("closed"); }

private:
    void Record(const std::string& what) {
        events.push_back(std::to_string(clock_.Now()) + " " + what);
    }
    const VirtualScheduler& clock_;
};

// A kind of stream: how to make one on the clock and its sockets.
struct StreamKind {
    const char* name;
    std::function<std::unique_ptr<Transport>(VirtualScheduler&, LoopbackNoticeSockets&,
                                             TransportEvents&)>
        make;
};

void PrintTo(const StreamKind& kind, std::ostream* os) { *os << kind.name; }

constexpr unsigned kInterval = 100;

class TransportContractTest : public ::testing::TestWithParam<StreamKind> {
protected:
    TransportContractTest() : stream(GetParam().make(clock, sockets, events)) {}

    void ConnectToPeer() {
        stream->Connect("127.0.0.1", peer.Port(), kInterval);
        ASSERT_TRUE(clock.RunUntil([&] { return Saw("connected"); }, 10000, 50));
        ASSERT_TRUE(peer.Accept());
        events.events.clear();
    }
    bool Saw(const std::string& what) const {
        return !events.events.empty() && events.events.back().ends_with(" " + what);
    }
    // Runs until the stream has received `bytes` in all.
    bool RunUntilReceived(std::size_t bytes) {
        return clock.RunUntil([&] { return events.received.size() >= bytes; }, 5000, 10);
    }

    VirtualScheduler clock;
    LoopbackNoticeSockets sockets{clock};
    RecordingStream events{clock};
    LoopbackPeer peer;
    std::unique_ptr<Transport> stream;
};

TEST_P(TransportContractTest, ConnectsAfterOneTestASecondInAndReportsASecondLater) {
    stream->Connect("127.0.0.1", peer.Port(), kInterval);
    ASSERT_TRUE(clock.RunUntil([&] { return Saw("connected"); }, 10000, 50));
    EXPECT_EQ(events.events, (std::vector<std::string>{"1000 try 1", "2000 connected"}));
}

TEST_P(TransportContractTest, ARefusedConnectMakesFiveTestsAndFailsASecondAfterTheLast) {
    stream->Connect("127.0.0.1", RefusedPort(), kInterval);
    ASSERT_TRUE(clock.RunUntil([&] { return Saw("failed"); }, 10000, 50));
    EXPECT_EQ(events.events, (std::vector<std::string>{"1000 try 1", "2000 try 2", "3000 try 3",
                                                       "4000 try 4", "5000 try 5", "6000 failed"}));
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
}

TEST_P(TransportContractTest, AnAddressThatIsNoneStillMakesItsTestsAndFails) {
    stream->Connect("not an address", 54537, kInterval);
    clock.RunFor(6000);
    EXPECT_EQ(events.events.size(), 6u);
    EXPECT_TRUE(Saw("failed"));
}

TEST_P(TransportContractTest, EachTextGoesOutAsOneWrite) {
    ConnectToPeer();
    EXPECT_TRUE(stream->Send("<Ann> hello", true));
    EXPECT_TRUE(stream->Send("<Ann> /users", false));
    clock.RunUntil([&] { return peer.Received().size() >= 23; }, 1000, 10);
    EXPECT_EQ(peer.Received(), "<Ann> hello<Ann> /users");
}

TEST_P(TransportContractTest, OneReceiveIsOneBlockOfAtMostTheWireLimitAtTheInterval) {
    ConnectToPeer();
    const std::string lots(protocol::kMaxTextBytes + 100, 'x');
    peer.Send(lots);
    ASSERT_TRUE(RunUntilReceived(lots.size()));
    ASSERT_GE(events.events.size(), 2u);
    EXPECT_TRUE(events.events[0].ends_with(" block of 8182")) << events.events[0];
    EXPECT_TRUE(events.events[1].ends_with(" block of 100")) << events.events[1];
    const auto at = [](const std::string& event) { return std::stoul(event); };
    EXPECT_EQ(at(events.events[1]) - at(events.events[0]), kInterval)
        << "what waits goes to the next receive, an interval later";
}

TEST_P(TransportContractTest, NothingIsArmedWhileNothingArrives) {
    ConnectToPeer();
    EXPECT_FALSE(clock.TimerPending());
    peer.Send("one");
    ASSERT_TRUE(RunUntilReceived(3));
    clock.RunFor(1000);
    EXPECT_FALSE(clock.TimerPending()) << "once the block is in and its interval over";
}

TEST_P(TransportContractTest, ThePeersCloseEndsWithAnEmptyBlockThenTheClose) {
    ConnectToPeer();
    peer.CloseConnection();
    ASSERT_TRUE(clock.RunUntil([&] { return Saw("closed"); }, 5000, 10));
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_TRUE(events.events[0].ends_with(" block of 0"));
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending()) << "nothing more is received";
}

TEST_P(TransportContractTest, ACloseAtThisEndReportsNothingAndTheStreamIsGone) {
    ConnectToPeer();
    stream->Close();
    peer.Send("too late");
    clock.RunFor(1000);
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(stream->Send("anyone?", false));
}

TEST_P(TransportContractTest, ACloseWhileABlockIsReportedEndsIt) {
    ConnectToPeer();
    events.onBlock = [&] { stream->Close(); };
    peer.Send("bye");
    ASSERT_TRUE(RunUntilReceived(3));
    clock.RunFor(1000);
    EXPECT_EQ(events.events.size(), 1u) << "nothing after the block";
    EXPECT_FALSE(clock.TimerPending());
}

TEST_P(TransportContractTest, AHeldStreamReceivesNothingUntilItGoesOn) {
    ConnectToPeer();
    stream->HoldReceiving();
    peer.Send("held back");
    clock.RunFor(1000);
    EXPECT_TRUE(events.events.empty());
    stream->ResumeReceiving();
    EXPECT_TRUE(RunUntilReceived(9));
}

INSTANTIATE_TEST_SUITE_P(Streams, TransportContractTest,
                         ::testing::Values(StreamKind{
                             "Notices",
                             [](VirtualScheduler& clock, LoopbackNoticeSockets& sockets,
                                TransportEvents& events) -> std::unique_ptr<Transport> {
                                 return std::make_unique<NoticeTransport>(clock, sockets, events);
                             }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::testing
