// The chat link's reconnect after a drop on the virtual clock, through its
// events: the tries and their waits, the login it sends itself, the refusals
// it reads, and what stops it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "link_fixture.h"
#include "protocol/phrases.h"

namespace quippet::testing {
namespace {

// The reconnect keeps trying through kTaken, while kBanned counts towards the three refusals that
// stop it.
const std::string kTaken(protocol::kIdTakenRefusal);
const std::string kBanned = "Refused: that ID is banned from this server. Connection closed.";

// An event begins with its virtual time and a space: "2000 try 1" gives 2000. stoull throws on
// text without a leading number.
std::uint64_t TimeOf(const std::string& event) {
    return std::stoull(event.substr(0, event.find(' ')));
}

// The events with their times counted from `origin`.
std::vector<std::string> Since(const std::vector<std::string>& events, std::uint64_t origin) {
    std::vector<std::string> relative;
    for (const std::string& event : events) {
        // With origin 5000, "7000 connected" becomes "2000 connected"; the space stays with the
        // text. The times are unsigned, so an event from before the origin would come out as a
        // huge number.
        relative.push_back(std::to_string(TimeOf(event) - origin) + event.substr(event.find(' ')));
    }
    return relative;
}

// Steps the reconnect tests share, in the order they need: log in, drop, then run out the wait. A
// failed ASSERT inside a helper ends that helper but not the test that called it, so the test goes
// on after the failed step.
class LinkReconnectTest : public ChatLinkTest {
public:
    // Connected, logged in and announced by the server, events taken.
    void LogInAnnounced() {
        ConnectToPeer();
        link.LogIn("Ann");
        Announce();
        // What the login produced is taken out here, so that the tests compare just what comes
        // after it.
        TakeEvents();
        Received();
    }
    void Announce() {
        peer.Send("<Ann> just Logged In!");
        ASSERT_TRUE(RunUntilEvent("asks for 1 lists"));
    }
    // The peer closes; runs until the link has found the drop and reported
    // what follows it.
    void Drop(const std::string& follows) {
        peer.CloseConnection();
        ASSERT_TRUE(RunUntilEvent(follows));
    }
    // Runs out the reconnect's wait and its attempt on the listening peer.
    void RunUntilLoggedInAgain() {
        // Guards the dereference below: without a reported wait there is no delay to run out.
        ASSERT_TRUE(events.lastWait);
        clock.RunFor(events.lastWait->delayMs);
        ASSERT_TRUE(RunUntilEvent("logged in again", 100));
    }
    std::string Port() { return std::to_string(peer.Port()); }
};

TEST_F(LinkReconnectTest, ADropOfAnAnnouncedLoginConnectsAndLogsInAgainTwoSecondsLater) {
    LogInAnnounced();
    Drop("waiting 2000 for try 1");
    std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 3u);
    // The close is the origin for all times in this test. The empty block and the wait are
    // reported at the same moment, so all three events read 0.
    const std::uint64_t dropped = TimeOf(got[1]);
    EXPECT_EQ(Since(got, dropped),
              (std::vector<std::string>{"0 block [] asks for 0 lists", "0 closed as dropped",
                                        "0 waiting 2000 for try 1"}));
    EXPECT_EQ(link.ReconnectTry(), 1);

    RunUntilLoggedInAgain();
    // The attempt starts as the wait of 2000 ends. The login shares its time with the connection,
    // as the link sends it without waiting for the user.
    EXPECT_EQ(Since(TakeEvents(), dropped),
              (std::vector<std::string>{"2000 attempting 127.0.0.1 " + Port(), "3000 try 1",
                                        "4000 connected", "4000 logged in again"}));
    EXPECT_EQ(Received(), "<Ann> /LOGIN") << "on the new connection";
    EXPECT_EQ(link.State(), LinkState::LoggedIn);
    clock.RunFor(200);
    EXPECT_EQ(clock.ArmedIntervals(), std::multiset<unsigned>{kKeepAlive})
        << "the keep-alive runs, the watchdog does not";
    // The count outlives the login itself, so a drop before the announcement goes on to the next
    // try instead of starting over.
    EXPECT_EQ(link.ReconnectTry(), 1) << "until the server announces the login";
    Announce();
    EXPECT_EQ(link.ReconnectTry(), 0);
}

TEST_F(LinkReconnectTest, FailedTriesWaitLongerEachTimeByTheInjectedJitter) {
    jitter = 0.0;  // each wait a fifth short of its back-off
    LogInAnnounced();
    peer.StopListening();
    Drop("waiting 1600 for try 1");
    std::uint64_t tryStart = TimeOf(TakeEvents().back()) + 1600;
    // Each row has a try and the wait that follows it. The waits are four fifths of 4000, 8000,
    // 16000, 32000, 60000 and 60000: the doubling is capped at 60000, since 64000 would give
    // 51200.
    for (const auto& [tryNumber, next] : std::vector<std::pair<int, unsigned>>{
             {1, 3200}, {2, 6400}, {3, 12800}, {4, 25600}, {5, 48000}, {6, 48000}}) {
        EXPECT_EQ(link.ReconnectTry(), tryNumber);
        // An attempt that nothing answers is given up 6000 after it starts. Each round runs from
        // wherever the clock stands to that point, and the next try starts a further `next` later.
        clock.RunFor(static_cast<unsigned>(tryStart - clock.Now()) + 6000);
        EXPECT_EQ(Since(TakeEvents(), tryStart),
                  (std::vector<std::string>{"0 attempting 127.0.0.1 " + Port(), "1000 try 1",
                                            "2000 try 2", "3000 try 3", "4000 try 4", "5000 try 5",
                                            "6000 closed as failed",
                                            "6000 waiting " + std::to_string(next) + " for try " +
                                                std::to_string(tryNumber + 1)}))
            << "try " << tryNumber;
        tryStart += 6000 + next;
    }
}

TEST_F(LinkReconnectTest, KeepsTryingWhileTheIdIsTakenAndStopsAtTheThirdOtherRefusal) {
    LogInAnnounced();
    Drop("for try 1");
    // The bans are the third, fifth and sixth answers. The taken ID between them neither counts
    // nor resets the count, so the sixth answer is the third ban and ends the reconnect.
    const std::vector<std::string> answers{kTaken, kTaken, kBanned, kTaken, kBanned, kBanned};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        RunUntilLoggedInAgain();
        EXPECT_EQ(Received(), "<Ann> /LOGIN") << "try " << i + 1;
        peer.Send(answers[i]);
        Drop(i + 1 < answers.size() ? "for try " + std::to_string(i + 2)
                                    : "reconnect stopped after refusals");
    }
    const std::vector<std::string> last = TakeEvents();
    ASSERT_GE(last.size(), 3u);
    EXPECT_TRUE(last[last.size() - 2].ends_with(" closed as dropped"));
    // The loop takes no events, so all six rounds are in `last` and each of the two texts must
    // occur three times.
    for (const std::string& answer : {kTaken, kBanned}) {
        EXPECT_EQ(std::ranges::count_if(last,
                                        [&](const std::string& e) {
                                            return e.ends_with("[" + answer + "] asks for 0 lists");
                                        }),
                  3)
            << "each answer read once: " << answer;
    }

    // This is well past 48000, the longest wait in the test above, so a try still pending would
    // show up.
    clock.RunFor(120000);
    EXPECT_TRUE(events.events.empty()) << events.events.front();
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_FALSE(clock.TimerPending());
    EXPECT_TRUE(link.IsPolling()) << "the link polls on as after any drop";
}

// What other users type reaches the link behind "<" or "[", and a receive
// may end anywhere; only the first block to answer a login can refuse it.
TEST_F(LinkReconnectTest, ARefusalQuotedOrReadAfterTheAnnouncementRefusesNothing) {
    LogInAnnounced();
    Drop("for try 1");
    RunUntilLoggedInAgain();
    // The ban text stands behind "<Bob> " and shares its block with the announcement, so the login
    // must count as accepted.
    peer.Send("Start of History Buffer\r\n<Bob> " + kBanned +
              "\r\nEnd of History Buffer\r\n<Ann> just Logged In!");
    ASSERT_TRUE(RunUntilEvent("asks for 1 lists"));
    EXPECT_EQ(link.ReconnectTry(), 0) << "logged in again";
    // Three bans would be enough to stop a reconnect if they counted; after the announcement they
    // must not.
    for (int i = 0; i < 3; ++i) {
        peer.Send(kBanned);
        ASSERT_TRUE(RunUntilEvent("asks for 0 lists"));
    }
    // A link that has lasted this long clears the count of short ones, so the next drop starts
    // again at try 1 and 2000.
    clock.RunFor(ReconnectPolicy::kLastingMs);
    Drop("waiting 2000 for try 1");  // a new reconnect, not a stop
}

// A server that drops each login right after announcing it: the waits grow
// and the third short link in a row ends the reconnect; one that lasted
// starts the next from the first wait.
TEST_F(LinkReconnectTest, ShortLinksBackOffAndTheThirdInARowStopsTheReconnect) {
    LogInAnnounced();
    clock.RunFor(ReconnectPolicy::kLastingMs);
    Drop("waiting 2000 for try 1");
    RunUntilLoggedInAgain();
    Announce();
    // The link before this drop was short, so the count goes on from try 1 and the wait doubles,
    // from 2000 to 4000 and then to 8000.
    Drop("waiting 4000 for try 2");
    RunUntilLoggedInAgain();
    Announce();
    Drop("waiting 8000 for try 3");
    RunUntilLoggedInAgain();
    Announce();
    // Stopping a second under kLastingMs keeps this third link a short one.
    clock.RunFor(ReconnectPolicy::kLastingMs - 1000);
    Drop("reconnect stopped after short links");
    clock.RunFor(120000);
    EXPECT_TRUE(events.events.back().ends_with("reconnect stopped after short links"));
    EXPECT_TRUE(sockets.OpenSockets().empty());
}

TEST_F(LinkReconnectTest, ADropOfALoginNotAnnouncedOrTurnedOffIsNotReconnected) {
    // The cases share one link, so their order matters: "turned off" comes last because nothing
    // turns the reconnect on again, and a case after it would pass for that reason alone.
    for (const auto& [name, prepare] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"refused", [&] { peer.Send(kTaken); }},
             {"unanswered", [] {}},
             {"turned off", [&] {
                  link.SetAutoReconnect(false);
                  Announce();
              }}}) {
        ConnectToPeer();
        link.LogIn("Ann");
        prepare();
        Drop("closed as dropped");
        // Five times the first wait of 2000, so a reconnect would have reported something by now.
        clock.RunFor(10000);
        EXPECT_TRUE(events.events.back().ends_with("closed as dropped")) << name;
        EXPECT_EQ(link.ReconnectTry(), 0) << name;
    }
}

TEST_F(LinkReconnectTest, AKeepAliveThatCannotBeSentIsNoDrop) {
    LogInAnnounced();
    // The one keep-alive that falls due below cannot go out. The link must report that in a single
    // event and stay logged in.
    sockets.fullSends = 1;
    clock.RunFor(kKeepAlive);
    const std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].ends_with(" keep-alive not sent"));
    EXPECT_EQ(link.State(), LinkState::LoggedIn);
    EXPECT_EQ(link.ReconnectTry(), 0);
}

// Each of the connection settings the user may change while the link waits.
struct SettingCase {
    const char* name;
    // Applied to events.settings while the link waits.
    std::function<void(ConnectionSettings&)> change;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class SettingChangeTest : public LinkReconnectTest,
                          public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingChangeTest, StopsTheReconnectAtItsNextTry) {
    LogInAnnounced();
    Drop("waiting 2000 for try 1");
    // The change itself causes no event. It is found when the wait of 2000 is over, before a
    // socket is opened.
    GetParam().change(events.settings);
    clock.RunFor(2000);
    EXPECT_TRUE(events.events.back().ends_with(" reconnect stopped as the settings changed"));
    EXPECT_TRUE(sockets.OpenSockets().empty()) << "no attempt";
    clock.RunFor(120000);
    EXPECT_TRUE(events.events.back().ends_with(" reconnect stopped as the settings changed"));
}

// Each case changes a single field. Port gains a space and keeps its digits, so a difference in
// the text is enough to stop the reconnect. The names become part of the test names, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingChangeTest,
    ::testing::Values(
        SettingCase{"Address", [](ConnectionSettings& s) { s.server.address = "127.0.0.2"; }},
        SettingCase{"Port", [](ConnectionSettings& s) { s.server.port += " "; }},
        SettingCase{"Id", [](ConnectionSettings& s) { s.id = "Bob"; }},
        SettingCase{"HostName", [](ConnectionSettings& s) { s.server.hostName = "localhost"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkReconnectTest, ChangedSettingsDuringTheAttemptLeaveTheConnectionForTheUser) {
    LogInAnnounced();
    Drop("for try 1");
    // Runs just to the end of the wait. The attempt has then begun but, as in the first test,
    // connects 2000 later, so the change below comes too late to prevent the connection and early
    // enough to prevent the login.
    clock.RunFor(events.lastWait->delayMs);
    events.settings.id = "Bob";
    ASSERT_TRUE(RunUntilEvent("reconnect stopped as the settings changed"));
    const std::vector<std::string> got = TakeEvents();
    ASSERT_GE(got.size(), 2u);
    EXPECT_TRUE(got[got.size() - 2].ends_with(" connected"));
    EXPECT_EQ(Received(), "") << "no login";
    EXPECT_EQ(link.State(), LinkState::Open);
    EXPECT_EQ(clock.ArmedIntervals().count(kLogon), 1u) << "the watchdog runs, as after a click";
}

TEST_F(LinkReconnectTest, TheUsersConnectDuringTheWaitIsTheUsersAttempt) {
    LogInAnnounced();
    Drop("for try 1");
    // Taken here so that the four events checked below begin with the stop; the user's attempt and
    // its connection follow.
    TakeEvents();
    link.Connect(events.settings.server);
    RunUntilAttemptEnds();
    const std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(got[0].ends_with(" reconnect stopped by the user"));
    EXPECT_TRUE(got[3].ends_with(" connected")) << "and no login";
    EXPECT_EQ(Received(), "");
    EXPECT_EQ(link.State(), LinkState::Open);
}

TEST_F(LinkReconnectTest, AfterTheUsersDisconnectNothingComesBack) {
    LogInAnnounced();
    link.Disconnect();
    clock.RunFor(120000);
    // No reconnect was under way, so no stop is reported, unlike in the next test.
    EXPECT_EQ(TakeEvents().size(), 1u) << "closed by the user, and nothing after it";
}

TEST_F(LinkReconnectTest, TheUsersDisconnectEndsAReconnectThatLoggedInAgain) {
    LogInAnnounced();
    Drop("for try 1");
    RunUntilLoggedInAgain();
    TakeEvents();
    // The server has not announced the new login, so the reconnect is still in force. The
    // disconnect therefore gives two events, the close and the stop.
    link.Disconnect();
    EXPECT_EQ(
        Since(TakeEvents(), clock.Now()),
        (std::vector<std::string>{"0 closed by the user", "0 reconnect stopped by the user"}));
    clock.RunFor(120000);
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(sockets.OpenSockets().empty());
}

// A host name is looked up again at each try; the address the window then
// shows is no change of the user's.
TEST_F(LinkReconnectTest, AHostNameIsLookedUpAgainAtEachTry) {
    events.settings.server = {"chat.example", "", Port()};
    // One answer for each lookup: the user's connect, try 1 and try 2. The second leads to where
    // nothing listens, so try 1 fails, and the third leads back to the peer.
    sockets.lookUpAnswers = {"127.0.0.1", "127.0.0.2", "127.0.0.1"};
    ConnectToPeer();
    link.LogIn("Ann");
    Announce();
    Drop("for try 1");
    // The wait, plus the 6000 after which an unanswered attempt is given up.
    clock.RunFor(events.lastWait->delayMs + 6000);
    ASSERT_TRUE(RunUntilEvent("for try 2")) << "nothing listens on 127.0.0.2";
    EXPECT_EQ(events.settings.server.address, "127.0.0.2");
    // Taken so that the first event below is the lookup made by try 2.
    TakeEvents();
    RunUntilLoggedInAgain();
    const std::vector<std::string> got = TakeEvents();
    EXPECT_TRUE(got.front().ends_with(" resolved 127.0.0.1"));
    EXPECT_EQ(Received(), "<Ann> /LOGIN");
}

}  // namespace
}  // namespace quippet::testing
