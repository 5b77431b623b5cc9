// What every stream under the chat link does, as one table of cases run
// against each kind of stream (the one on notice-driven sockets, and the TLS
// one over it to a TLS peer), on the virtual clock over loopback: the connect
// attempt's tries and timing, one block per receive at the receive interval,
// nothing armed while nothing arrives, the peer's close, a close at this end,
// and holding back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection/notice_transport.h"
#include "connection/socket_network.h"
#include "connection/tls_transport.h"
#include "loopback_peer.h"
#include "protocol/wire.h"
#include "recording_stream.h"
#include "testing/loopback_notice_sockets.h"
#include "testing/openssl_tls_engine.h"
#include "testing/virtual_scheduler.h"
#include "tls_loopback_peer.h"

namespace quippet::testing {
namespace {

// Every key is the server's.
class AcceptingKeys : public ServerKeys {
public:
    bool Accept(const std::string&, std::uint16_t, const ServerKey&) override { return true; }
};

// What a stream is made on: the clock, its sockets and the plain network on
// them, a TLS engine and what decides on a server's key.
struct StreamFooting {
    VirtualScheduler& clock;
    LoopbackNoticeSockets& sockets;
    Network& plain;
    TlsEngine& tls;
    ServerKeys& keys;
};

// A kind of stream: how to make one and the peer it talks to, and how long
// after the plain connection it may take to report its own.
struct StreamKind {
    const char* name;
    std::function<std::unique_ptr<Transport>(StreamFooting, TransportEvents&)> make;
    std::function<std::unique_ptr<ServerEnd>()> peer;
    unsigned handshakeMs;
};

void PrintTo(const StreamKind& kind, std::ostream* os) { *os << kind.name; }

constexpr unsigned kInterval = 100;

class TransportContractTest : public ::testing::TestWithParam<StreamKind> {
protected:
    TransportContractTest()
        : peerEnd(GetParam().peer()),
          peer(*peerEnd),
          stream(GetParam().make({clock, sockets, plain, tls, keys}, events)) {}

    void ConnectToPeer() {
        stream->Connect("127.0.0.1", peer.Port(), kInterval);
        ASSERT_TRUE(clock.RunUntil([&] { return Saw("connected"); }, 10000, 50));
        ASSERT_TRUE(peer.Accept());
        events.events.clear();
    }
    bool Saw(const std::string& what) const { return events.Saw(what); }
    // Runs until the stream has received `bytes` in all.
    bool RunUntilReceived(std::size_t bytes) {
        return clock.RunUntil([&] { return events.received.size() >= bytes; }, 5000, 10);
    }

    VirtualScheduler clock;
    LoopbackNoticeSockets sockets{clock};
    SocketNetwork plain{clock, sockets};
    OpenSslTlsEngine tls;
    AcceptingKeys keys;
    RecordingStream events{clock};
    std::unique_ptr<ServerEnd> peerEnd;
    ServerEnd& peer;
    std::unique_ptr<Transport> stream;
};

// The virtual time of a report.
unsigned long At(const std::string& event) { return std::stoul(event); }

TEST_P(TransportContractTest, ConnectsAfterOneTestASecondInAndReportsASecondLater) {
    stream->Connect("127.0.0.1", peer.Port(), kInterval);
    ASSERT_TRUE(clock.RunUntil([&] { return Saw("connected"); }, 10000, 50));
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0], "1000 try 1");
    EXPECT_GE(At(events.events[1]), 2000u);
    EXPECT_LE(At(events.events[1]), 2000u + GetParam().handshakeMs) << events.events[1];
}

TEST_P(TransportContractTest, ARefusedConnectMakesFiveTestsAndFailsASecondAfterTheLast) {
    stream->Connect("127.0.0.1", RefusedPort(), kInterval);
    ASSERT_TRUE(clock.RunUntil([&] { return Saw("failed: no connection"); }, 10000, 50));
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"1000 try 1", "2000 try 2", "3000 try 3", "4000 try 4",
                                        "5000 try 5", "6000 failed: no connection"}));
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
}

TEST_P(TransportContractTest, AnAddressThatIsNoneStillMakesItsTestsAndFails) {
    stream->Connect("not an address", 54537, kInterval);
    clock.RunFor(6000);
    EXPECT_EQ(events.events.size(), 6u);
    EXPECT_TRUE(Saw("failed: no connection"));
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
    EXPECT_EQ(At(events.events[1]) - At(events.events[0]), kInterval)
        << "what waits goes to the next receive, an interval later";
}

TEST_P(TransportContractTest, NothingIsArmedWhileNothingArrives) {
    ConnectToPeer();
    // A TLS handshake's last records (the server's session tickets) come in
    // around the connection: the intervals of their receives run out first.
    clock.RunFor(1000);
    EXPECT_FALSE(clock.TimerPending()) << ::testing::PrintToString(clock.ArmedIntervals());
    peer.Send("one");
    ASSERT_TRUE(RunUntilReceived(3));
    clock.RunFor(1000);
    EXPECT_FALSE(clock.TimerPending()) << "once the block is in and its interval over: "
                                       << ::testing::PrintToString(clock.ArmedIntervals());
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

INSTANTIATE_TEST_SUITE_P(
    Streams, TransportContractTest,
    ::testing::Values(
        StreamKind{"Notices",
                   [](StreamFooting on, TransportEvents& events) -> std::unique_ptr<Transport> {
                       return std::make_unique<NoticeTransport>(on.clock, on.sockets, events);
                   },
                   [] { return std::make_unique<LoopbackPeer>(); }, 0},
        // A handshake takes a receive interval or two for each flight.
        StreamKind{"Tls",
                   [](StreamFooting on, TransportEvents& events) -> std::unique_ptr<Transport> {
                       return std::make_unique<TlsTransport>(on.clock, on.plain, on.tls, on.keys,
                                                             events);
                   },
                   [] { return std::make_unique<TlsLoopbackPeer>(); }, 10 * kInterval}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::testing
