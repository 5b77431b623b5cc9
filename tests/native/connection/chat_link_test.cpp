// The chat link on the virtual clock, over real loopback sockets: what it
// reports, when, and which of its timers are armed after each step.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "connection/notice_transport.h"
#include "link_fixture.h"
#include "testing/null_platform.h"

namespace quippet::testing {
namespace {

// Drives a ChatLink through connecting, logging in, sending, receiving and ending, and compares
// what it reports with what is expected. A test moves time on with the virtual clock, and the
// link's callbacks land in the fixture's record as "<ms> <what>". TakeEvents empties that record
// and Received hands over just the bytes that came since its last call, so the order of these
// calls decides what a later check sees. With undelayed sockets ConnectToPeer ends at 2000 ms, the
// base of the absolute times further down. The ways a link ends share one parameterised test, fed
// by a table of lambdas.
TEST_F(ChatLinkTest, ConnectsAtTheFirstTryAfterOneSecondAndWaitsForData) {
    const std::string port = std::to_string(peer.Port());
    ConnectToPeer();
    // Try 1 at 1000 ms already finds the connection made, but the link reports it one second
    // later, at 2000 ms.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"0 attempting 127.0.0.1 " + port,
                                                      "1000 try 1", "2000 connected"}));
    EXPECT_EQ(link.State(), LinkState::Open);
    // The whole multiset is compared, so a poll timer left armed would fail this just as a missing
    // watchdog would.
    EXPECT_EQ(clock.ArmedIntervals(), std::multiset<unsigned>{kLogon});
    EXPECT_EQ(link.Address(), "127.0.0.1");
    EXPECT_EQ(link.Port(), port);
    // Ten poll delays (1000 / 100) pass here, while the watchdog still has 29 of its 30 seconds to
    // go.
    clock.RunFor(1000);
    EXPECT_EQ(clock.ArmedIntervals(), std::multiset<unsigned>{kLogon})
        << "nothing ticks while nothing arrives";
}

TEST_F(ChatLinkTest, ConnectsAtTheFifthTryWhenOnlyThatTestFindsItDone) {
    // 4500 ms falls between try 4 at 4000 and try 5 at 5000, so try 5 is the first that can see
    // the connection, and the report follows at 6000.
    sockets.connectNoticeDelayMs = 4500;
    ConnectToPeer();
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"0 attempting 127.0.0.1 " + std::to_string(peer.Port()),
                                        "1000 try 1", "2000 try 2", "3000 try 3", "4000 try 4",
                                        "5000 try 5", "6000 connected"}));
}

TEST_F(ChatLinkTest, ARefusedAttemptMakesFiveTestsAndFailsASecondAfterTheLast) {
    const std::string port = std::to_string(RefusedPort());
    // The blanks and the tab around the address and port must be gone from the "attempting" event.
    // Connect is called directly because ConnectToPeer would also expect the peer to accept.
    link.Connect({"", " 127.0.0.1\t", port + " "});
    RunUntilAttemptEnds();
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"0 attempting 127.0.0.1 " + port, "1000 try 1",
                                        "2000 try 2", "3000 try 3", "4000 try 4", "5000 try 5",
                                        "6000 closed as failed"}));
    EXPECT_EQ(link.State(), LinkState::Closed);
    // The failure must leave neither the one-second try timer nor a logon watchdog behind.
    EXPECT_FALSE(clock.TimerPending());
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_EQ(sockets.shutdowns, 1) << "a failed attempt is shut down before it is closed";
}

// Builds its own objects because the fixture's network is tied to loopback sockets. Each object
// refers to ones declared above it, so the declaration order also keeps those alive until the link
// is destroyed.
TEST(ChatLinkWithoutSocketsTest, AnAttemptWithoutASocketStillMakesItsFiveTestsAndFails) {
    VirtualScheduler clock;
    NullNoticeSockets none;
    SocketNetwork network{clock, none};
    RecordingEvents events{clock};
    ChatLink link{clock, network, events};
    link.Connect({"", "127.0.0.1", "54537"});
    clock.RunFor(6000);
    // One "attempting", five tries and one "closed" make seven.
    EXPECT_EQ(events.events.size(), 7u);
    EXPECT_EQ(events.events.back(), "6000 closed as failed");
    EXPECT_FALSE(clock.TimerPending());
}

TEST_F(ChatLinkTest, AHostNameIsLookedUpElsewhereAndAnUnknownOneFails) {
    // Delays the answer of the look-up, so that the time spent waiting for it can be told from the
    // time of the attempt itself.
    clock.elsewhereDelayMs = 3000;
    // Both a host name and an address are given, and the host name wins. The .invalid domain is
    // reserved and never resolves, so the system's answer is empty.
    link.Connect({"  no-such-host.invalid ", "10.1.2.3", "54537"});
    // The link counts as connecting while the look-up is still out. RunUntilAttemptEnds depends on
    // this, since it stops as soon as the state is anything else.
    EXPECT_EQ(link.State(), LinkState::Connecting);
    RunUntilAttemptEnds();
    const std::vector<std::string> got = TakeEvents();
    // Eight events are the answer, the attempt, five tries and the end. This is an ASSERT because
    // the lines below index into the vector.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0], "3000 resolved ") << "the answer came 3 s later, empty";
    EXPECT_EQ(got[1], "3000 attempting  54537") << "the attempt uses the answer, not the address";
    // The 6000 ms of a failed attempt count from the answer: 3000 + 6000 = 9000.
    EXPECT_EQ(got[7], "9000 closed as failed");
}

TEST_F(ChatLinkTest, AResolvedHostNameIsConnectedTo) {
    link.Connect({"localhost", "", std::to_string(peer.Port())});
    RunUntilAttemptEnds();
    const std::vector<std::string> got = TakeEvents();
    // The answer, the attempt, try 1 and the connection; the look-up adds no time of its own here.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "0 resolved 127.0.0.1");
    EXPECT_EQ(got[3], "2000 connected");
}

TEST_F(ChatLinkTest, ABlockIsReportedWithItsMeaning) {
    ConnectToPeer();
    TakeEvents();
    peer.Send("<Ann> just Logged In!");
    // RunUntilEvent looks at the last event alone, and "lists" is how the text of a block event
    // ends. It gives up after 5000 virtual ms.
    ASSERT_TRUE(RunUntilEvent("lists"));
    EXPECT_TRUE(events.events.back().ends_with(" block [<Ann> just Logged In!] asks for 1 lists"));
    EXPECT_EQ(link.State(), LinkState::Open);
}

// How each end of the link leaves it: every timer stops, a drop leaves the
// link polling, and only a failed attempt is shut down first.
struct EndCase {
    const char* name;
    // Takes a fresh fixture all the way from no connection to a closed link; it can do so from
    // outside the class because the fixture's members are public.
    std::function<void(ChatLinkTest&)> end;
    // The tail of the last event, without its time.
    std::string reported;
    bool pollingAfter;
    // How often the sockets were told to shut down over the whole case.
    int shutdowns;
};

// GoogleTest finds this by its name and signature and shows the case's name in messages instead of
// the struct's raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from ChatLinkTest.
class LinkEndTest : public ChatLinkTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LinkEndTest, ClosesTheSocketAndStopsTheTimersItSays) {
    const EndCase& c = GetParam();
    // A failed ASSERT inside the lambda returns from the lambda and not from this test, so the
    // checks below still run and must cope with a link that never got that far.
    c.end(*this);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(events.events.empty());
    EXPECT_TRUE(events.events.back().ends_with(c.reported)) << events.events.back();
    EXPECT_EQ(link.State(), LinkState::Closed);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
    // Polling is a state and not an armed timer: after a drop this is true although the line above
    // found no timer pending.
    EXPECT_EQ(link.IsPolling(), c.pollingAfter);
    EXPECT_EQ(sockets.shutdowns, c.shutdowns);
    EXPECT_FALSE(link.SendChatLine("Ann", "anyone?")) << "nothing goes out on a closed link";
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and made of letters, digits or underscores.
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
                                  // The login swaps the watchdog for the keep-alive, so this row
                                  // shows that a drop stops the keep-alive timer.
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
                                  // Without a login the logon watchdog is the timer still armed
                                  // when the peer closes.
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
    // 31 seconds is longer than the watchdog could have had left, so one that survived the drop
    // would show up here.
    clock.RunFor(kLogon + 1000);
    EXPECT_TRUE(events.events.empty()) << "a dropped link does not time out or reconnect";
    EXPECT_TRUE(link.IsPolling()) << "until the user connects or disconnects again";
}

TEST_F(ChatLinkTest, SendsGoOutWhenTheSocketCanTakeThem) {
    ConnectToPeer();
    EXPECT_TRUE(link.SendChatLine("Ann", "hello"));
    EXPECT_TRUE(link.SendAwayLine("3:04:05 PM <Ann> <<BRB >>"));
    link.RequestUserList("Ann");
    // Nothing separates the three texts, because the link adds no line ends to what it sends.
    EXPECT_EQ(Received(), "<Ann> hello3:04:05 PM <Ann> <<BRB >><Ann> /users");

    // A socket that can take nothing takes no chat or away line until it
    // says it can again.
    sockets.fullSends = 1;
    // One full send is set, yet both this line and the away line after it are turned down, as no
    // time passes in between.
    EXPECT_FALSE(link.SendChatLine("Ann", "lost"));
    EXPECT_FALSE(link.SendAwayLine("3:04:05 PM <Ann> <<Away>>"));
    link.RequestUserList("Ann");
    EXPECT_EQ(Received(), "<Ann> /users") << "the list request is sent without a test";
    EXPECT_EQ(link.State(), LinkState::Open) << "a socket not ready is not a drop";
    // The clock has to run for the link to hear that the socket can take data again.
    clock.RunFor(10);
    EXPECT_TRUE(link.SendChatLine("Ann", "again"));
    EXPECT_EQ(Received(), "<Ann> again");
}

TEST_F(ChatLinkTest, TheLoginStartsTheKeepAliveAndStopsTheWatchdog) {
    ConnectToPeer();
    TakeEvents();
    // The connection stands since 2000 ms, so the login comes at 31000, one second before the
    // watchdog would fire.
    clock.RunFor(kLogon - 1000);
    EXPECT_TRUE(link.LogIn("Ann"));
    EXPECT_EQ(Received(), "<Ann> /LOGIN");
    EXPECT_EQ(link.State(), LinkState::LoggedIn);
    EXPECT_EQ(clock.ArmedIntervals(), std::multiset<unsigned>{kKeepAlive});

    // The keep-alive counts from the login: 31000 + 300000 = 331000, and the next one is due at
    // 631000.
    clock.RunFor(kKeepAlive);
    EXPECT_EQ(Received(), "*/*71");
    sockets.fullSends = 1;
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
    // The watchdog fires once and is not armed again, even though the link stays open.
    EXPECT_TRUE(clock.ArmedIntervals().empty());
}

TEST_F(ChatLinkTest, APausedPollResumesOnlyIfItWasPolling) {
    // A pause and resume on a link that was not polling must not start it.
    link.PausePolling();
    link.ResumePolling();
    EXPECT_FALSE(clock.TimerPending()) << "nothing to resume before a connection";

    ConnectToPeer();
    link.PausePolling();
    EXPECT_FALSE(link.IsPolling());
    peer.Send("held back");
    clock.RunFor(1000);
    // The record was not emptied after connecting, so its last entry is still the connection.
    EXPECT_EQ(events.events.back(), "2000 connected") << "no poll while paused";
    link.ResumePolling();
    EXPECT_TRUE(link.IsPolling());
    ASSERT_TRUE(RunUntilEvent("lists"));
}

// --- Receiving on the socket's notices ----------------------------------------

constexpr unsigned kMostQuiet = NoticeTransport::kQuietGapMs * NoticeTransport::kMostQuietGaps;

// The virtual time of an event "<ms> <what>".
std::uint64_t At(const std::string& event) { return std::stoull(event); }

TEST_F(ChatLinkTest, ABlockIsShownAtItsNoticeNotAtATick) {
    ConnectToPeer();
    clock.RunFor(37);  // no tick would fall on this moment
    TakeEvents();
    const std::uint64_t sent = clock.Now();
    peer.Send("<Bob> hi");
    ASSERT_TRUE(RunUntilEvent("lists"));
    const std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].ends_with(" block [<Bob> hi] asks for 0 lists"));
    EXPECT_LE(At(got[0]) - sent, kMostQuiet) << "within the quiet gap of its arrival";
}

TEST_F(ChatLinkTest, ATextWrittenInTwoPiecesTwoMillisecondsApartIsOneBlock) {
    ConnectToPeer();
    TakeEvents();
    peer.Send("<Bob> the first half");
    // Two milliseconds are shorter than the quiet gap, so the receive is still under way when the
    // second piece arrives.
    clock.RunFor(2);
    ASSERT_TRUE(events.events.empty()) << "the receive waits for a quiet gap";
    peer.Send(" and the second");
    ASSERT_TRUE(RunUntilEvent("lists"));
    EXPECT_EQ(TakeEvents().size(), 1u);
    // A further second shows that no part of the text is left over to come out as a block of its
    // own.
    clock.RunFor(1000);
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(link.IsPolling());
}

TEST_F(ChatLinkTest, TwoTextsWithinOnePollDelayAreShownOneDelayApart) {
    ConnectToPeer();
    TakeEvents();
    peer.Send("<Bob> one");
    clock.RunFor(20);
    peer.Send("<Bob> two");
    ASSERT_TRUE(clock.RunUntil([&] { return events.events.size() == 2; }, 1000, 10));
    EXPECT_TRUE(events.events[0].ends_with(" block [<Bob> one] asks for 0 lists"));
    EXPECT_TRUE(events.events[1].ends_with(" block [<Bob> two] asks for 0 lists"));
    // The second text was sent 20 ms after the first but is shown a full 100 ms after it: a block
    // is followed by one poll delay before the next receive.
    EXPECT_EQ(At(events.events[1]) - At(events.events[0]), kPoll);
}

TEST_F(ChatLinkTest, APeerClosingDuringAReceiveGivesItsTextThenTheDrop) {
    ConnectToPeer();
    link.LogIn("Ann");
    TakeEvents();
    peer.Send("Refused: banned");
    // Long enough for the receive to begin and too short for it to end, so the close falls inside
    // it.
    clock.RunFor(2);
    peer.CloseConnection();
    ASSERT_TRUE(RunUntilEvent("closed as dropped"));
    const std::vector<std::string> got = TakeEvents();
    ASSERT_GE(got.size(), 2u);
    EXPECT_TRUE(got[0].ends_with(" block [Refused: banned] asks for 0 lists")) << got[0];
    EXPECT_TRUE(got[1].ends_with(" closed as dropped")) << "no empty block: the close came "
                                                           "with the text";
    EXPECT_TRUE(sockets.OpenSockets().empty());
}

TEST_F(ChatLinkTest, APausedLinkTakesWhatWasAnnouncedAPollDelayAfterItGoesOn) {
    ConnectToPeer();
    link.PausePolling();
    peer.Send("held back");
    // The text is announced during the pause, long before the resume, so the link must remember it
    // without a new notice.
    clock.RunFor(1000);
    TakeEvents();
    const std::uint64_t resumed = clock.Now();
    link.ResumePolling();
    ASSERT_TRUE(RunUntilEvent("lists"));
    // Exactly one poll delay: the wait starts at the resume and not at the arrival.
    EXPECT_EQ(At(events.events.back()) - resumed, kPoll);
}

}  // namespace
}  // namespace quippet::testing
