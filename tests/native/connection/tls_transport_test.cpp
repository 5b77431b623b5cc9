// What the TLS stream does beyond every stream's contract, on the virtual
// clock over loopback: the handshake's deadline, a server that speaks plain
// text, the server's key asked about before the stream is connected (and a
// refused one that gets nothing), one record per text, and the end of the
// connection after the last block of what arrived.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Keeps each key it is asked about, and what the stream had reported by
// then; accepts as told.
class AskedKeys : public ServerKeys {
public:
    // Keeps only a reference, so the recording must outlive this object; the fixture declares
    // events ahead of keys for that.
    explicit AskedKeys(const RecordingStream& stream) : stream_(stream) {}
    bool accept = true;
    struct Asked {
        std::string address;
        std::uint16_t port;
        ServerKey key;
        // The number of reports already made when the question came: 1 means that only "try 1" had
        // been reported, and a stream that had called itself connected first would give 2.
        std::size_t reportsBefore;
    };
    std::vector<Asked> asked;

    bool Accept(const std::string& address, std::uint16_t port, const ServerKey& key) override {
        // The count is taken inside the call, because by the time a test looks, later reports have
        // been added.
        asked.push_back({address, port, key, stream_.events.size()});
        return accept;
    }

private:
    const RecordingStream& stream_;
};

// Sockets that keep every write.
class WrittenSockets : public LoopbackNoticeSockets {
public:
    using LoopbackNoticeSockets::LoopbackNoticeSockets;
    std::vector<std::string> writes;
    // The bytes are copied before they are passed on, so a write counts here whatever the
    // underlying Send returns.
    int Send(SocketHandle s, std::string_view bytes) override {
        writes.emplace_back(bytes);
        return LoopbackNoticeSockets::Send(s, bytes);
    }
};

constexpr unsigned kInterval = 100;

class TlsTransportTest : public ::testing::Test {
protected:
    void Connect(std::uint16_t port) { stream.Connect("127.0.0.1", port, kInterval); }
    // Saw looks at the latest report only, so this waits for a report that stays the last one
    // until the condition is next checked.
    bool RunUntilSaw(std::string_view what, unsigned maxMs = 15000) {
        return clock.RunUntil([&] { return events.Saw(what); }, maxMs, 50);
    }
    // A failed ASSERT leaves only this helper and not the test that called it; the failure is
    // still recorded.
    void ConnectTo(TlsLoopbackPeer& peer) {
        Connect(peer.Port());
        ASSERT_TRUE(RunUntilSaw("connected")) << events.events.back();
        ASSERT_TRUE(peer.Accept());
    }

    // The order matters: each member is built on ones declared above it, and destruction runs in
    // reverse, so the stream goes first while its clock, network, engine, keys and events still
    // exist.
    VirtualScheduler clock;
    WrittenSockets sockets{clock};
    SocketNetwork plain{clock, sockets};
    OpenSslTlsEngine tls;
    RecordingStream events{clock};
    AskedKeys keys{events};
    TlsTransport stream{clock, plain, tls, keys, events};
};

TEST_F(TlsTransportTest, AServerThatNeverAnswersTheHandshakeFailsTenSecondsAfterTheConnection) {
    LoopbackPeer silent;
    Connect(silent.Port());
    ASSERT_TRUE(RunUntilSaw("failed: handshake timed out"));
    // The try is at 1000 and the plain connection is made a second later, at 2000; ten seconds of
    // handshake from there end at 12000. The plain connection itself is not reported, so there are
    // just two reports.
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"1000 try 1", "12000 failed: handshake timed out"}));
    EXPECT_TRUE(keys.asked.empty());
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
}

// A way for a server without TLS to answer; it runs once the client's first handshake bytes have
// arrived.
struct PlainServerCase {
    const char* name;
    std::function<void(LoopbackPeer&)> answer;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const PlainServerCase& c, std::ostream* os) { *os << c.name; }

class PlainServerTest : public TlsTransportTest,
                        public ::testing::WithParamInterface<PlainServerCase> {};

TEST_P(PlainServerTest, FailsTheHandshakeAtItsAnswerWellBeforeTheDeadline) {
    LoopbackPeer server;
    Connect(server.Port());
    // The condition does work too: it takes the connection in, then waits for the first bytes from
    // the client, so that the answer really meets a handshake under way.
    ASSERT_TRUE(
        clock.RunUntil([&] { return server.Accept() && !server.Received().empty(); }, 5000, 50));
    const auto answeredAt = clock.Now();
    GetParam().answer(server);
    ASSERT_TRUE(RunUntilSaw("failed: handshake failed", 2000)) << events.events.back();
    // Shows that the answer ended the handshake and not the ten second deadline, which would also
    // leave no sockets or timers.
    EXPECT_LE(clock.Now() - answeredAt, 1000u);
    EXPECT_TRUE(keys.asked.empty());
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
}

INSTANTIATE_TEST_SUITE_P(
    PlainServers, PlainServerTest,
    ::testing::Values(PlainServerCase{"PlainText",
                                      [](LoopbackPeer& p) {
                                          // The first byte, 'R' (0x52), is no TLS record type, so
                                          // this cannot be read as the start of a handshake
                                          // record.
                                          p.Send("Refused: log in first with <ID> /LOGIN");
                                      }},
                      PlainServerCase{"Close", [](LoopbackPeer& p) { p.CloseConnection(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    TlsPeerOptions peer;
    const char* protocol;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ServerKeyTest : public TlsTransportTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ServerKeyTest, TheKeyThatOpenSslPinsIsAskedAboutOnceBeforeTheStreamIsConnected) {
    TlsLoopbackPeer peer(GetParam().peer);
    ConnectTo(peer);
    // Must stop the test on failure, as front() below needs an element.
    ASSERT_EQ(keys.asked.size(), 1u);
    const AskedKeys::Asked& asked = keys.asked.front();
    EXPECT_EQ(asked.address, "127.0.0.1");
    EXPECT_EQ(asked.port, peer.Port());
    EXPECT_EQ(asked.key, (ServerKey{GetParam().protocol, peer.Pin()}));
    EXPECT_EQ(asked.reportsBefore, 1u) << "only the connect try came before";
}

INSTANTIATE_TEST_SUITE_P(Keys, ServerKeyTest,
                         ::testing::Values(KeyCase{"EcTls13", {}, "TLS 1.3"},
                                           KeyCase{"RsaTls12", {true, true, 0}, "TLS 1.2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TlsTransportTest, AKeyRefusedFailsTheAttemptAndTheServerGetsNothing) {
    TlsLoopbackPeer peer;
    // Set before Connect, since the key is asked about while the handshake runs.
    keys.accept = false;
    Connect(peer.Port());
    ASSERT_TRUE(RunUntilSaw("failed: key refused"));
    EXPECT_FALSE(stream.Send("<Ann> /LOGIN", false));
    // Gives anything wrongly sent a second to reach the peer before its received text is checked
    // to be empty.
    clock.RunFor(1000);
    EXPECT_EQ(peer.Received(), "");
    // The time of the failure depends on the handshake, so the second report is compared with
    // itself; its words were checked by the wait above. What this adds is the first report and
    // that there are exactly two.
    EXPECT_EQ(events.events, (std::vector<std::string>{"1000 try 1", events.events[1]}));
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
}

TEST_F(TlsTransportTest, EachTextGoesOutAsOneWriteOfOneRecord) {
    TlsLoopbackPeer peer;
    ConnectTo(peer);
    // Drops the handshake's writes, so that what is counted below comes from the Send alone.
    sockets.writes.clear();
    // 6 + 8000 = 8006 bytes, under the 16384 that one TLS record can carry.
    const std::string line = "<Ann> " + std::string(8000, 'x');
    ASSERT_TRUE(stream.Send(line, true));
    ASSERT_EQ(sockets.writes.size(), 1u);
    const std::string& record = sockets.writes.front();
    ASSERT_GE(record.size(), 5u);
    EXPECT_EQ(record[0], '\x17') << "application data";
    // A record's header is one byte of type, two of version and two of length, high byte first:
    // 0x1f 0x57 gives 7936 + 87 = 8023. The casts keep a byte of 0x80 or more from turning
    // negative where char is signed.
    const std::size_t length =
        (static_cast<unsigned char>(record[3]) << 8) | static_cast<unsigned char>(record[4]);
    EXPECT_EQ(record.size(), 5 + length) << "one record, nothing after it";
    ASSERT_TRUE(clock.RunUntil([&] { return peer.Received().size() >= line.size(); }, 2000, 10));
    EXPECT_EQ(peer.Received(), line);
}

TEST_F(TlsTransportTest, TheServersCloseAfterMoreThanABlockFollowsTheLastBlock) {
    TlsLoopbackPeer peer;
    ConnectTo(peer);
    events.events.clear();
    // 8282 bytes: a full block of 8182 and 100 left for the next receive.
    const std::string text(protocol::kMaxTextBytes + 100, 'y');
    peer.Send(text);
    // Closes at once, so the end of the connection is already on its way while the second block
    // still waits to be received.
    peer.CloseConnection();
    ASSERT_TRUE(RunUntilSaw("closed", 5000));
    EXPECT_EQ(events.received, text);
    // Two blocks and the close are the least there can be; an empty block may come before the
    // close, so the count is not fixed.
    ASSERT_GE(events.events.size(), 3u);
    EXPECT_TRUE(events.events[0].ends_with("block of 8182"));
    EXPECT_TRUE(events.events[1].ends_with("block of 100"));
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
}

}  // namespace
}  // namespace quippet::testing
