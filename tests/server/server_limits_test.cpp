// The real server's limits on loopback sockets, at their defaults: a calm
// user is not held by the flood limit, connections that never log in keep no
// real user out, and a vanished peer's ID comes free.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/wire.h"
#include "server/replies.h"
#include "tests/server/loopback_client.h"
#include "tests/server/running_server.h"

namespace quippet::server::testing {
namespace {

using namespace std::chrono_literals;

std::string Notice(server::Notice notice) { return std::string(NoticeText(notice)); }

// The server as shipped, listening on loopback.
ServerOptions Defaults() { return ServerOptions{}; }

TEST(ServerLimits, ACalmUserPastingTenLinesIsNotLimited) {
    RunningServer server(Defaults());
    LoopbackClient ann(server.Port());
    ann.Login("Ann");
    LoopbackClient bob(server.Port());
    bob.Login("Bob");
    ann.WaitFor("<Bob> just Logged In!");
    std::string pasted;
    for (int i = 1; i <= 10; ++i) {
        const std::string line =
            "<Ann> pasted line " + std::to_string(i) + " " + std::string(500, '-');
        ann.Send(line);
        pasted += line;
        std::this_thread::sleep_for(10ms);
    }
    std::string heard = bob.WaitFor("<Ann> pasted line 10 ");
    heard += bob.WaitFor(std::string(500, '-'));
    std::erase(heard, '\r');
    std::erase(heard, '\n');
    EXPECT_EQ(heard, pasted);
    EXPECT_EQ(ann.WaitFor("<Ann> pasted line 10 ").find(Notice(Notice::Flooding)),
              std::string::npos);
    EXPECT_TRUE(server.LogLinesHolding("flood").empty());
}

TEST(ServerLimits, ConnectionsThatNeverLogInKeepNoRealUserOut) {
    ServerOptions options = Defaults();
    options.room.maxClients = 256;  // as many connections as this process may open
    RunningServer server(options);
    // As many as the server holds, from as few addresses as the limit per
    // address lets through.
    std::vector<std::unique_ptr<LoopbackClient>> idle;
    for (std::size_t i = 0; i < options.room.maxClients; ++i) {
        const auto address = "127.0.1." + std::to_string(1 + i / options.room.maxPerAddress);
        idle.push_back(
            std::make_unique<LoopbackClient>(server.Port(), ClientSetup{.localAddress = address}));
    }
    server.WaitForLog("connect #" + std::to_string(options.room.maxClients) + " ");

    LoopbackClient ann(server.Port());
    EXPECT_EQ(ann.Login("Ann"),
              "Start of History Buffer\r\nEnd of History Buffer\r\n<Ann> just Logged In!");
    EXPECT_EQ(idle.front()->WaitForClose(), Notice(Notice::MadeRoom)) << "the oldest made room";
    server.WaitForLog("refused #1: not logged in, closed to make room");
}

TEST(ServerLimits, LimitsTheConnectionsNotLoggedInFromOneAddress) {
    const ServerOptions options = Defaults();
    RunningServer server(options);
    const ClientSetup behindOneNat{.localAddress = "127.0.2.1"};
    std::vector<std::unique_ptr<LoopbackClient>> waiting;
    for (std::size_t i = 0; i < options.room.maxPerAddress; ++i) {
        waiting.push_back(std::make_unique<LoopbackClient>(server.Port(), behindOneNat));
    }
    LoopbackClient oneTooMany(server.Port(), behindOneNat);
    EXPECT_EQ(oneTooMany.WaitForClose(), Notice(Notice::AddressBusy));
    LoopbackClient elsewhere(server.Port(), {.localAddress = "127.0.2.2"});
    elsewhere.Login("Elsewhere");

    // Logged in, they count no more: a room behind one address.
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        waiting[i]->Login("Nat" + std::to_string(i));
    }
    LoopbackClient another(server.Port(), behindOneNat);
    another.Login("Another");
}

// Sends the line until the count is reached or the server has closed.
void SendUntilClosed(LoopbackClient& client, const std::string& line, int count) {
    try {
        for (int i = 0; i < count; ++i) {
            client.Send(line);
        }
    } catch (const std::runtime_error&) {
        // closed: what it sent after that went nowhere
    }
}

// The probe's flood of refused lines from a user and its storm of connections
// that never log in and come back when closed: the server as it was logged
// every refusal, tens of thousands of lines a second.
TEST(ServerLimits, NeitherAFloodOfRefusedLinesNorAStormOfIdleConnectionsFillsTheLog) {
    RunningServer server(Defaults());
    // One read takes at most one byte more than the longest line: each of
    // these is at least one refused read.
    const std::string tooLong(protocol::kMaxTextBytes + 1, 'x');
    LoopbackClient flooder(server.Port());
    flooder.Login("Flooder");
    SendUntilClosed(flooder, "<Flooder> " + tooLong, 300);
    EXPECT_TRUE(flooder.WaitForClose().ends_with(Notice(Notice::TooManyRefused)));

    constexpr int kStorm = 16;
    for (int i = 1; i <= kStorm; ++i) {
        const ClientSetup from{.localAddress = "127.0.3." + std::to_string(i)};
        LoopbackClient idle(server.Port(), from);
        SendUntilClosed(idle, tooLong, 300);
        EXPECT_TRUE(idle.WaitForClose().ends_with(Notice(Notice::TooManyRefused)));
        for (int again = 0; again < 50; ++again) {
            LoopbackClient back(server.Port(), from);
            EXPECT_EQ(back.WaitForClose(), Notice(Notice::HeldOff));
        }
    }
    // Connections of the storm are numbered from 2, 51 from each address.
    server.WaitForLog("refused #" + std::to_string(2 + (kStorm - 1) * 51) + ": 99 more lines");
    const std::vector<std::string> log = server.LogLinesHolding("");
    std::size_t bytes = 0;
    for (const auto& line : log) {
        bytes += line.size() + 1;
    }
    EXPECT_LE(log.size(), 7u * (1 + kStorm)) << "a few lines for each connection refused 300 "
                                                "times, and one for the storm of each address";
    EXPECT_LE(bytes, 16'000u) << log.size() << " lines";
}

TEST(ServerLimits, AVanishedPeersIdIsFreeAgain) {
    ServerOptions options = QuickOptions();
    options.keepAlive = {.idle = 1s, .interval = 1s, .probes = 2};
    RunningServer server(options);
    auto ann = std::make_unique<LoopbackClient>(server.Port());
    ann->Login("Ann");
    if (!ann->Vanish()) {
        GTEST_SKIP() << "this process may not make a socket vanish (CAP_NET_ADMIN)";
    }
    // Nobody writes to the silent connection: only the keep-alive finds it gone.
    server.WaitForLog("close #1 <Ann>: read failed");
    LoopbackClient annAgain(server.Port());
    EXPECT_EQ(annAgain.Login("Ann"),
              "Start of History Buffer\r\nEnd of History Buffer\r\n<Ann> just Logged In!");
}

}  // namespace
}  // namespace quippet::server::testing
