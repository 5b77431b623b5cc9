// The chat link on the virtual clock, over real loopback sockets: what it
// reports, when, and which of its timers are armed after each step.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "testing/null_platform.h"

namespace quippet::testing {
namespace {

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
    EXPECT_EQ(clock.ArmedIntervals(), (std::multiset<unsigned>{kPoll, kLogon}))
        << "the stream's poll goes on every 100 ms";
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
    SocketNetwork network{clock, none};
    RecordingEvents events{clock};
    ChatLink link{clock, network, events};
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

// How each end of the link leaves it: every timer stops, a drop leaves the
// link polling, and only a failed attempt is shut down first.
struct EndCase {
    const char* name;
    std::function<void(ChatLinkTest&)> end;
    std::string reported;
    bool pollingAfter;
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
    EXPECT_FALSE(clock.TimerPending());
    EXPECT_EQ(link.IsPolling(), c.pollingAfter);
    EXPECT_EQ(sockets.shutdowns, c.shutdowns);
    EXPECT_FALSE(link.SendChatLine("Ann", "anyone?")) << "nothing goes out on a closed link";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LinkEndTest,
    ::testing::Values(EndCase{"UserDisconnectWhileLoggedIn",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  t.link.LogIn("Ann");
                                  t.link.Disconnect();
                              },
                              "closed by the user", false, 0},
                      EndCase{"FailedAttempt",
                              [](ChatLinkTest& t) {
                                  t.link.Connect({"", "127.0.0.1", std::to_string(RefusedPort())});
                                  t.RunUntilAttemptEnds();
                              },
                              "closed as failed", false, 1},
                      EndCase{"DropWhileLoggedIn",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  t.link.LogIn("Ann");
                                  t.peer.CloseConnection();
                                  ASSERT_TRUE(t.RunUntilEvent("closed as dropped"));
                              },
                              "closed as dropped", true, 0},
                      EndCase{"ResetByThePeer",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  // A close with the line unread resets the connection.
                                  t.link.SendChatLine("Ann", "unread");
                                  t.peer.CloseConnection();
                                  ASSERT_TRUE(t.RunUntilEvent("closed as dropped"));
                              },
                              "closed as dropped", true, 0},
                      EndCase{"DropWhileLoggingIn",
                              [](ChatLinkTest& t) {
                                  t.ConnectToPeer();
                                  t.peer.CloseConnection();
                                  ASSERT_TRUE(t.RunUntilEvent("closed as dropped"));
                              },
                              "closed as dropped", true, 0}),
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
    EXPECT_TRUE(link.IsPolling()) << "until the user connects or disconnects again";
}

TEST_F(ChatLinkTest, SendsGoOutWhenTheSocketCanTakeThem) {
    ConnectToPeer();
    EXPECT_TRUE(link.SendChatLine("Ann", "hello"));
    EXPECT_TRUE(link.SendAwayLine("3:04:05 PM <Ann> <<BRB >>"));
    link.RequestUserList("Ann");
    EXPECT_EQ(Received(), "<Ann> hello3:04:05 PM <Ann> <<BRB >><Ann> /users");

    sockets.notWritableTests = 2;
    EXPECT_FALSE(link.SendChatLine("Ann", "lost"));
    EXPECT_FALSE(link.SendAwayLine("3:04:05 PM <Ann> <<Away>>"));
    link.RequestUserList("Ann");
    EXPECT_EQ(Received(), "<Ann> /users") << "the list request is sent without a test";
    EXPECT_EQ(link.State(), LinkState::Open) << "a socket not ready is not a drop";
}

TEST_F(ChatLinkTest, TheLoginStartsTheKeepAliveAndStopsTheWatchdog) {
    ConnectToPeer();
    TakeEvents();
    clock.RunFor(kLogon - 1000);
    EXPECT_TRUE(link.LogIn("Ann"));
    EXPECT_EQ(Received(), "<Ann> /LOGIN");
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
