// The chat link on the virtual clock, over real loopback sockets: what it
// reports, when, and which of its timers are armed after each step.
#include "connection/chat_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "loopback_peer.h"
#include "testing/null_platform.h"
#include "testing/posix_socket_api.h"
#include "testing/virtual_scheduler.h"

namespace quippet::testing {
namespace {

constexpr unsigned kPoll = 100;
constexpr unsigned kLogon = 30000;
constexpr unsigned kKeepAlive = 300000;

// Each event as "<virtual ms> <what>"; the end of each poll is only counted.
class RecordingEvents : public LinkEvents {
public:
    explicit RecordingEvents(const VirtualScheduler& clock) : clock_(clock) {}

    std::vector<std::string> events;
    int pollsDone = 0;

    void OnAddressResolved(const std::string& address) override { Record("resolved " + address); }
    void OnAttempting(const std::string& address, const std::string& port) override {
        Record("attempting " + address + " " + port);
    }
    void OnConnectTry(int tryNumber) override { Record("try " + std::to_string(tryNumber)); }
    void OnConnected() override { Record("connected"); }
    void OnBlockReceived(const std::string& block, const BlockMeaning& meaning) override {
        Record("block [" + block + "] asks for " + std::to_string(meaning.userListRequests) +
               " lists");
    }
    void OnClosed(LinkEnd end) override {
        static constexpr const char* kEnds[] = {"by the user", "as failed", "as dropped"};
        Record(std::string("closed ") + kEnds[static_cast<int>(end)]);
    }
    void OnPollDone() override { ++pollsDone; }
    void OnKeepAliveSent(bool sent) override {
        Record(sent ? "keep-alive" : "keep-alive not sent");
    }
    void OnLogonTimedOut() override { Record("logon timed out"); }

private:
    void Record(const std::string& what) {
        events.push_back(std::to_string(clock_.Now()) + " " + what);
    }
    const VirtualScheduler& clock_;
};

// Loopback sockets that can be told to report "not ready for writing" for
// the next few tests, and that count their shutdowns.
class Sockets : public PosixSocketApi {
public:
    int notWritableTests = 0;
    int shutdowns = 0;

    int Readiness(SocketHandle s, SelectSet set, int timeoutSeconds) override {
        if (set == SelectSet::Write && notWritableTests > 0) {
            --notWritableTests;
            return 0;
        }
        return PosixSocketApi::Readiness(s, set, timeoutSeconds);
    }
    int Shutdown(SocketHandle s) override {
        ++shutdowns;
        return PosixSocketApi::Shutdown(s);
    }
};

// The link under test, its clock, sockets and events, and the peer it talks to;
// public, so that a table of cases can drive them.
class ChatLinkTest : public ::testing::Test {
public:
    // Starts an attempt on the peer and runs it to its end.
    void ConnectToPeer() {
        link.Connect({"", "127.0.0.1", std::to_string(peer.Port())});
        RunUntilAttemptEnds();
        ASSERT_TRUE(peer.Accept());
    }
    void RunUntilAttemptEnds() {
        ASSERT_TRUE(
            clock.RunUntil([&] { return link.State() != LinkState::Connecting; }, 10000, 50));
    }
    bool RunUntilEvent(const std::string& what) {
        return clock.RunUntil(
            [&] { return !events.events.empty() && events.events.back().ends_with(what); }, 5000,
            10);
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events.events, {}); }
    std::string Received() {
        const std::string& all = peer.Received();
        std::string fresh = all.substr(seen_);
        seen_ = all.size();
        return fresh;
    }

    VirtualScheduler clock;
    Sockets sockets;
    RecordingEvents events{clock};
    ChatLink link{clock, sockets, events};
    LoopbackPeer peer;

private:
    std::size_t seen_ = 0;
};

TEST_F(ChatLinkTest, ConnectsAtTheFirstTryAfterOneSecondAndPolls) {
    const std::string port = std::to_string(peer.Port());
    ConnectToPeer();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"0 attempting 127.0.0.1 " + port,
                                                      "1000 try 1", "2000 connected"}));
    EXPECT_EQ(link.State(), LinkState::Open);
    EXPECT_EQ(clock.ArmedIntervals(), (std::multiset<unsigned>{kPoll, kLogon}));
    EXPECT_EQ(link.Address(), "127.0.0.1");
    EXPECT_EQ(link.Port(), port);
    clock.RunFor(1000);
    EXPECT_EQ(events.pollsDone, 10) << "a poll every 100 ms";
}

TEST_F(ChatLinkTest, ConnectsAtTheFifthTryWhenOnlyThatTestFindsItReady) {
    sockets.notWritableTests = 4;
    ConnectToPeer();
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"0 attempting 127.0.0.1 " + std::to_string(peer.Port()),
                                        "1000 try 1", "2000 try 2", "3000 try 3", "4000 try 4",
                                        "5000 try 5", "6000 connected"}));
}

TEST_F(ChatLinkTest, ARefusedAttemptMakesFiveTestsAndFailsASecondAfterTheLast) {
    const std::string port = std::to_string(RefusedPort());
    link.Connect({"", " 127.0.0.1\t", port + " "});
    RunUntilAttemptEnds();
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"0 attempting 127.0.0.1 " + port, "1000 try 1",
                                        "2000 try 2", "3000 try 3", "4000 try 4", "5000 try 5",
                                        "6000 closed as failed"}));
    EXPECT_EQ(link.State(), LinkState::Closed);
    EXPECT_FALSE(clock.TimerPending());
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_EQ(sockets.shutdowns, 1) << "a failed attempt is shut down before it is closed";
}

TEST(ChatLinkWithoutSocketsTest, AnAttemptWithoutASocketStillMakesItsFiveTestsAndFails) {
    VirtualScheduler clock;
    NullSocketApi none;
    RecordingEvents events{clock};
    ChatLink link{clock, none, events};
    link.Connect({"", "127.0.0.1", "54537"});
    clock.RunFor(6000);
    EXPECT_EQ(events.events.size(), 7u);
    EXPECT_EQ(events.events.back(), "6000 closed as failed");
    EXPECT_FALSE(clock.TimerPending());
}

TEST_F(ChatLinkTest, AHostNameIsLookedUpElsewhereAndAnUnknownOneFails) {
    clock.elsewhereDelayMs = 3000;
    link.Connect({"  no-such-host.invalid ", "10.1.2.3", "54537"});
    EXPECT_EQ(link.State(), LinkState::Connecting);
    RunUntilAttemptEnds();
    const std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0], "3000 resolved ") << "the answer came 3 s later, empty";
    EXPECT_EQ(got[1], "3000 attempting  54537") << "the attempt uses the answer, not the address";
    EXPECT_EQ(got[7], "9000 closed as failed");
}

TEST_F(ChatLinkTest, AResolvedHostNameIsConnectedTo) {
    link.Connect({"localhost", "", std::to_string(peer.Port())});
    RunUntilAttemptEnds();
    const std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "0 resolved 127.0.0.1");
    EXPECT_EQ(got[3], "2000 connected");
}

TEST_F(ChatLinkTest, ABlockIsReportedWithItsMeaning) {
    ConnectToPeer();
    TakeEvents();
    peer.Send("<Ann> just Logged In!");
    ASSERT_TRUE(RunUntilEvent("lists"));
    EXPECT_TRUE(events.events.back().ends_with(" block [<Ann> just Logged In!] asks for 1 lists"));
    EXPECT_EQ(link.State(), LinkState::Open);
}

// How each end of the link leaves it: a drop keeps the poll ticking, and
// only a failed attempt is shut down first.
struct EndCase {
    const char* name;
    std::function<void(ChatLinkTest&)> end;
    std::string reported;
    std::multiset<unsigned> armedAfter;
    int shutdowns;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LinkEndTest : public ChatLinkTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LinkEndTest, ClosesTheSocketAndStopsTheTimersItSays) {
    const EndCase& c = GetParam();
    c.end(*this);
    ASSERT_FALSE(events.events.empty());
    EXPECT_TRUE(events.events.back().ends_with(c.reported)) << events.events.back();
    EXPECT_EQ(link.State(), LinkState::Closed);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_EQ(clock.ArmedIntervals(), c.armedAfter);
    EXPECT_EQ(sockets.shutdowns, c.shutdowns);
    EXPECT_FALSE(link.SendChatLine("Ann", "anyone?")) << "nothing goes out on a closed link";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LinkEndTest,
    ::testing::Values(EndCase{"UserDisconnectWhileLoggedIn",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  t.link.LoginSent();
                                  t.link.Disconnect();
                              },
                              "closed by the user",
                              {},
                              0},
                      EndCase{"FailedAttempt",
                              [](ChatLinkTest& t) {
                                  t.link.Connect({"", "127.0.0.1", std::to_string(RefusedPort())});
                                  t.RunUntilAttemptEnds();
                              },
                              "closed as failed",
                              {},
                              1},
                      EndCase{"DropWhileLoggedIn",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  t.link.LoginSent();
                                  t.peer.CloseConnection();
                                  ASSERT_TRUE(t.RunUntilEvent("closed as dropped"));
                              },
                              "closed as dropped",
                              {kPoll},
                              0},
                      EndCase{"ResetByThePeer",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  // A close with the line unread resets the connection.
                                  t.link.SendChatLine("Ann", "unread");
                                  t.peer.CloseConnection();
                                  ASSERT_TRUE(t.RunUntilEvent("closed as dropped"));
                              },
                              "closed as dropped",
                              {kPoll},
                              0},
                      EndCase{"DropWhileLoggingIn",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  t.peer.CloseConnection();
                                  ASSERT_TRUE(t.RunUntilEvent("closed as dropped"));
                              },
                              "closed as dropped",
                              {kPoll},
                              0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatLinkTest, ADropShowsTheEmptyBlockThenTheEndAndTheWatchdogNeverFires) {
    ConnectToPeer();
    TakeEvents();
    peer.CloseConnection();
    ASSERT_TRUE(RunUntilEvent("closed as dropped"));
    const std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].ends_with(" block [] asks for 0 lists"));
    EXPECT_TRUE(got[1].ends_with(" closed as dropped"));
    clock.RunFor(kLogon + 1000);
    EXPECT_TRUE(events.events.empty()) << "a dropped link does not time out or reconnect";
    EXPECT_TRUE(link.IsPolling()) << "the poll keeps ticking";
}

TEST_F(ChatLinkTest, SendsGoOutWhenTheSocketCanTakeThem) {
    ConnectToPeer();
    EXPECT_TRUE(link.SendChatLine("Ann", "hello"));
    EXPECT_TRUE(link.SendAwayLine("3:04:05 PM", "Ann", "BRB "));
    link.RequestUserList("Ann");
    EXPECT_EQ(Received(), "<Ann> hello3:04:05 PM <Ann> <<BRB >><Ann> /users");

    sockets.notWritableTests = 2;
    EXPECT_FALSE(link.SendChatLine("Ann", "lost"));
    EXPECT_FALSE(link.SendAwayLine("3:04:05 PM", "Ann", "Away"));
    link.RequestUserList("Ann");
    EXPECT_EQ(Received(), "<Ann> /users") << "the list request is sent without a test";
    EXPECT_EQ(link.State(), LinkState::Open) << "a socket not ready is not a drop";
}

TEST_F(ChatLinkTest, TheLoginStartsTheKeepAliveAndStopsTheWatchdog) {
    ConnectToPeer();
    TakeEvents();
    clock.RunFor(kLogon - 1000);
    link.LoginSent();
    EXPECT_EQ(link.State(), LinkState::LoggedIn);
    EXPECT_EQ(clock.ArmedIntervals(), (std::multiset<unsigned>{kPoll, kKeepAlive}));

    clock.RunFor(kKeepAlive);
    EXPECT_EQ(Received(), "*/*71");
    sockets.notWritableTests = 1;
    clock.RunFor(kKeepAlive);
    EXPECT_EQ(Received(), "");
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"331000 keep-alive", "631000 keep-alive not sent"}));
    clock.RunFor(kKeepAlive);
    EXPECT_EQ(Received(), "*/*71") << "the keep-alive goes on after one that failed";
}

TEST_F(ChatLinkTest, WithoutALoginTheWatchdogFiresThirtySecondsAfterTheConnection) {
    ConnectToPeer();
    TakeEvents();
    clock.RunFor(kLogon);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"32000 logon timed out"});
    EXPECT_EQ(link.State(), LinkState::Open) << "the window decides what follows";
    EXPECT_EQ(clock.ArmedIntervals(), std::multiset<unsigned>{kPoll});
}

TEST_F(ChatLinkTest, APausedPollResumesOnlyIfItWasPolling) {
    link.PausePolling();
    link.ResumePolling();
    EXPECT_FALSE(clock.TimerPending()) << "nothing to resume before a connection";

    ConnectToPeer();
    link.PausePolling();
    EXPECT_FALSE(link.IsPolling());
    peer.Send("held back");
    clock.RunFor(1000);
    EXPECT_EQ(events.events.back(), "2000 connected") << "no poll while paused";
    link.ResumePolling();
    EXPECT_TRUE(link.IsPolling());
    ASSERT_TRUE(RunUntilEvent("lists"));
}

}  // namespace
}  // namespace quippet::testing
