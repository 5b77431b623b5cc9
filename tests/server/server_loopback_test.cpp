// The real server on loopback sockets, driven by clients that send and read
// the way the chat client does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/phrases.h"
#include "protocol/wire.h"
#include "server/replies.h"
#include "tests/server/loopback_client.h"
#include "tests/server/running_server.h"

namespace quippet::server::testing {
namespace {

using namespace quippet::protocol;

using namespace std::chrono_literals;

// Has no line break at its end; the tests add it together with what follows.
const std::string kEmptyHistory = "Start of History Buffer\r\nEnd of History Buffer";

std::string Notice(server::Notice notice) { return std::string(NoticeText(notice)); }

// A test makes one of the two short and leaves the other at 60 s, so that only the timeout under
// test can run out.
ServerOptions WithTimeouts(std::chrono::milliseconds login, std::chrono::milliseconds idle) {
    ServerOptions options = QuickOptions();
    options.loginTimeout = login;
    options.idleTimeout = idle;
    return options;
}

// Ann and Bob logged in on one server, Ann having seen Bob arrive.
class TwoUsersTest : public ::testing::Test {
protected:
    // Bob's Login reads up to his own announcement, and Ann's wait takes it off her side as well.
    // Both then start a test with nothing unread, so the next text each of them gets is one the
    // test caused.
    TwoUsersTest() {
        ann.Login("Ann");
        bob.Login("Bob");
        ann.WaitFor("<Bob> just Logged In!");
    }

    // Must stay above the clients: members are built in this order, and the clients need the port.
    // They are destroyed in reverse, so both clients are gone before the server stops.
    RunningServer server;
    LoopbackClient ann{server.Port()};
    LoopbackClient bob{server.Port()};
};

// A wait returns everything read up to and including the text it waits for. Comparing the result
// with that same text therefore also proves that nothing else arrived before it, and the whole
// test leans on this.
TEST(Server, CarriesTheWholeExchangeOfAChat) {
    RunningServer server;
    LoopbackClient ann(server.Port(), {.localAddress = "127.0.0.2"});
    EXPECT_EQ(ann.Login("Ann"), kEmptyHistory + "\r\n<Ann> just Logged In!");
    LoopbackClient bob(server.Port(), {.localAddress = "127.0.0.3"});
    EXPECT_EQ(bob.Login("Bob"), kEmptyHistory + "\r\n<Bob> just Logged In!");
    EXPECT_EQ(ann.WaitForText("<Bob> just Logged In!"), "<Bob> just Logged In!");

    ann.Send("<Ann> hello");
    EXPECT_EQ(ann.WaitForText("<Ann> hello"), "<Ann> hello");
    EXPECT_EQ(bob.WaitForText("<Ann> hello"), "<Ann> hello");

    bob.Send("<Bob> /users");
    // Read in two steps, because a wait for a line break alone would end at the heading. Bob's
    // address stands in the last line of the list, and the second wait takes the rest of that
    // line.
    std::string users = bob.WaitFor("127.0.0.3 [");
    users += bob.WaitFor("\r\n");
    EXPECT_NE(users.substr(0, 19).find("Users on Server"), std::string::npos) << users;
    // The heading and its line break fill the first 19 characters, so the user lines start at 19.
    // The time in brackets varies and is matched loosely.
    EXPECT_TRUE(
        std::regex_match(users.substr(19), std::regex("<Ann> 127\\.0\\.0\\.2 \\[[^\r\n]*\r\n"
                                                      "<Bob> 127\\.0\\.0\\.3 \\[[^\r\n]*\r\n")))
        << users;

    // An away line is relayed with the sender's ID in front, and the server keeps it for those who
    // ask with /away, as Bob does next.
    ann.Send("12:00:00 <Ann> <<BRB >>");
    EXPECT_EQ(ann.WaitFor("<<BRB >>"), "[Ann] 12:00:00 <Ann> <<BRB >>");
    EXPECT_EQ(bob.WaitFor("<<BRB >>"), "[Ann] 12:00:00 <Ann> <<BRB >>");
    bob.Send("<Bob> /away");
    EXPECT_EQ(bob.WaitFor(">>\r\n"), "\r\nFlash Msgs:\r\n[Ann] 12:00:00 <Ann> <<BRB >>\r\n");

    // A command the server does not know is answered with the help text, to the asker alone.
    ann.Send("<Ann> /whois Bob");
    EXPECT_EQ(ann.WaitForText(HelpText()), HelpText());

    LoopbackClient carl(server.Port());
    // The history holds the chat line but neither the away line nor the commands.
    EXPECT_EQ(carl.Login("Carl"),
              "Start of History Buffer\r\n<Ann> hello\r\nEnd of History Buffer\r\n"
              "<Carl> just Logged In!");
    // Nothing of the commands reached anyone else in between.
    EXPECT_EQ(ann.WaitForText("<Carl> just Logged In!"), "<Carl> just Logged In!");
    EXPECT_EQ(bob.WaitForText("<Carl> just Logged In!"), "<Carl> just Logged In!");

    bob.Reset();
    EXPECT_EQ(ann.WaitForText("[Bob] Left the Server!"), "[Bob] Left the Server!");
    EXPECT_EQ(carl.WaitForText("[Bob] Left the Server!"), "[Bob] Left the Server!");
    // The wait stops at the colon, so the test does not depend on the reason logged for the reset.
    server.WaitForLog("close #2 <Bob>: ");
    server.WaitForLog("login #3 <Carl>");
}

TEST_F(TwoUsersTest, ALineUnderAnotherUsersIdReachesNobody) {
    bob.Send("<Ann> I owe Bob ten pounds");
    EXPECT_EQ(bob.WaitForText(Notice(Notice::Impersonation)), Notice(Notice::Impersonation));
    bob.Send("<Bob> sorry");
    EXPECT_EQ(bob.WaitForText("<Bob> sorry"), "<Bob> sorry");
    // The next text Ann gets is Bob's apology, so the line under her ID never reached her.
    EXPECT_EQ(ann.WaitForText("<Bob> sorry"), "<Bob> sorry");
    server.WaitForLog("refused #2 <Bob>: line under another ID");
}

TEST_F(TwoUsersTest, RelaysLinesOfAnyLengthUpToOneTextWhole) {
    for (const std::size_t length : {100, 1023, 1024, 1025, 2048, 4097, 8181, 8182}) {
        SCOPED_TRACE(length);
        std::string line = "<Ann> " + std::to_string(length) + " ";
        // The length counts the whole line, ID included: for 100, "<Ann> 100 " takes 10 characters
        // and 90 '=' follow.
        line.resize(length, '=');
        ann.Send(line);
        EXPECT_EQ(ann.WaitForText(line), line);
        EXPECT_EQ(bob.WaitForText(line), line);
    }
}

struct RefusedLogin {
    // Becomes the last part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    std::string login;
    server::Notice notice;
};

class RefusedLoginTest : public ::testing::TestWithParam<RefusedLogin> {};

TEST_P(RefusedLoginTest, IsToldAndClosedWhileTheOthersGoOn) {
    RunningServer server;
    LoopbackClient ann(server.Port());
    // Ann has to be logged in first: her ID is the one the TakenId case asks for.
    ann.Login("Ann");
    LoopbackClient second(server.Port());
    second.Send(GetParam().login);
    // The whole text is compared, so a refused login gets the notice and no part of a welcome.
    EXPECT_EQ(second.WaitForClose(), Notice(GetParam().notice));

    ann.Send("<Ann> still me");
    EXPECT_EQ(ann.WaitForText("<Ann> still me"), "<Ann> still me");
    server.WaitForLog("close #2: refused");
}

// The long ID has 16 letters, one more than "CrowdMember1000", with which a test below logs in.
INSTANTIATE_TEST_SUITE_P(Logins, RefusedLoginTest,
                         ::testing::Values(RefusedLogin{"TakenId", "<Ann> /LOGIN", Notice::IdTaken},
                                           RefusedLogin{"LongId", "<ABCDEFGHIJKLMNOP> /LOGIN",
                                                        Notice::BadId},
                                           RefusedLogin{"EmptyId", "<> /LOGIN", Notice::BadId}),
                         [](const auto& info) { return info.param.name; });

TEST(Server, ClosesAConnectionThatDoesNotLogInInTime) {
    RunningServer server(WithTimeouts(1s, 60s));
    LoopbackClient early(server.Port());
    early.Login("Early");
    // Early logged in before this one connected: a login timer still running
    // for Early would have closed it first.
    LoopbackClient silent(server.Port());
    EXPECT_EQ(silent.WaitForClose(), Notice(Notice::LoginTimeout));
    server.WaitForLog("close #2: no login in time (1 s)");

    early.Send("<Early> still here");
    EXPECT_EQ(early.WaitForText("<Early> still here"), "<Early> still here");
}

TEST(Server, ClosesAUserSilentForTheIdleTimeoutAndAnnouncesTheDeparture) {
    RunningServer server(WithTimeouts(60s, 1s));
    LoopbackClient quiet(server.Port());
    quiet.Login("Quiet");
    LoopbackClient talker(server.Port());
    talker.Login("Talker");
    // Talking keeps Talker's connection open until Quiet is gone.
    const std::string departure = "[Quiet] Left the Server!";
    std::string heard;
    // A round lasts little more than the 100 ms of its last wait, so Talker speaks about ten times
    // within the idle timeout of 1 s.
    for (int i = 0; heard.find(departure) == std::string::npos; ++i) {
        const std::string line = "<Talker> " + std::to_string(i);
        talker.Send(line);
        // The departure may arrive ahead of the echo and is then part of what this wait returns,
        // so both results are gathered in heard.
        heard += talker.WaitFor(line);
        heard += talker.WaitFor(departure, 100ms).value_or("");
    }
    EXPECT_TRUE(quiet.WaitForClose().ends_with(Notice(Notice::IdleTimeout)));
    server.WaitForLog("close #1 <Quiet>: idle too long (1 s)");
}

TEST(Server, AHistoryTooLongForOneTextKeepsItsNewestWholeLines) {
    ServerOptions options = QuickOptions();
    // Far more than the five lines sent, so the length of one text is the limit that cuts the
    // history, not the count of lines.
    options.room.historyLines = 1000;
    RunningServer server(options);
    LoopbackClient ann(server.Port());
    ann.Login("Ann");
    std::vector<std::string> lines;
    for (char c = 'a'; c <= 'e'; ++c) {
        // Each line has 3006 bytes. Two of them with the frame and line breaks make 6062 bytes; a
        // third would bring that to 9070, too long for one text, so only 'd' and 'e' are left.
        lines.push_back("<Ann> " + std::string(3000, c));
        ann.Send(lines.back());
        ann.WaitFor(lines.back());
    }
    LoopbackClient bob(server.Port());
    const std::string history = [&] {
        // Sent by hand, because Login would read on to the announcement and the size checked below
        // would include it.
        bob.Send("<Bob> /LOGIN");
        return bob.WaitFor("End of History Buffer");
    }();
    EXPECT_LE(history.size(), kMaxTextBytes);
    EXPECT_EQ(history, "Start of History Buffer\r\n" + lines[3] + "\r\n" + lines[4] +
                           "\r\nEnd of History Buffer");
}

TEST(Server, CutsTheUserListOfACrowdToOneText) {
    ServerOptions options = QuickOptions();
    options.room.maxClients = 300;
    RunningServer server(options);
    std::vector<std::unique_ptr<LoopbackClient>> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<LoopbackClient>(server.Port()));
        // Each client logs in before the next one connects, so the limit on connections from one
        // address that are not logged in is not reached. Starting at 1000 gives all IDs four
        // digits and thus lines of the same form.
        crowd.back()->Login("CrowdMember" + std::to_string(1000 + i));
    }
    LoopbackClient& asker = *crowd.front();
    // 1199 is the last to arrive (1000 + 199). Reading up to there leaves the list as the next
    // text.
    asker.WaitFor("<CrowdMember1199> just Logged In!");
    asker.Send("<CrowdMember1000> /users");
    const std::string list = asker.WaitFor(" more users\r\n");

    EXPECT_LE(list.size(), kMaxTextBytes);
    EXPECT_NE(list.substr(0, 19).find("Users on Server"), std::string::npos);
    const std::regex userLine(R"(<CrowdMember(\d{4})> 127\.0\.0\.1 \[[^\r\n]*\]\r\n)");
    int listed = 0;
    auto position = list.cbegin() + 19;
    // match_continuous makes each match begin exactly at position, so stray text between two user
    // lines cannot be skipped. The loop ends at the first text that is not a user line, which must
    // be the closing count.
    for (std::smatch match; std::regex_search(position, list.cend(), match, userLine,
                                              std::regex_constants::match_continuous);
         position = match.suffix().first) {
        // Users are listed in the order they logged in, without a gap.
        EXPECT_EQ(std::stoi(match[1]), 1000 + listed);
        ++listed;
    }
    // Listed and left out must add up to 200: with 150 lines shown, the rest has to be "+ 50 more
    // users".
    EXPECT_EQ(std::string(position, list.cend()),
              "+ " + std::to_string(200 - listed) + " more users\r\n");
}

TEST(Server, ClosesAStalledReaderWithoutHoldingUpTheOthers) {
    RunningServer server;
    // With a small receive buffer and nobody reading, the texts soon back up on the server's side.
    LoopbackClient stalled(server.Port(), {.receiveBufferBytes = 4096});
    stalled.Login("Stalled");
    LoopbackClient talker(server.Port());
    talker.Login("Talker");
    LoopbackClient listener(server.Port());
    listener.Login("Listener");
    talker.WaitFor("<Listener> just Logged In!");

    const std::string filler(8000, '.');
    const std::string departure = "[Stalled] Left the Server!";
    bool departed = false;
    // Ends as soon as the departure is heard; 5000 rounds, some 40 MB, only bound a server that
    // never closes the stalled reader.
    for (int i = 0; i < 5000 && !departed; ++i) {
        const std::string line = "<Talker> " + std::to_string(i) + filler;
        talker.Send(line);
        departed = talker.WaitFor(line).find(departure) != std::string::npos;
        std::string heard = listener.WaitFor(line);
        // The departure can come before any of the lines. It is cut out so that the rest can be
        // compared with the line exactly.
        if (const auto at = heard.find(departure); at != std::string::npos) {
            heard.erase(at, departure.size());
        }
        std::erase(heard, '\r');  // the line ends between texts of one write
        std::erase(heard, '\n');
        ASSERT_EQ(heard, line) << "the listener lost or mangled a line";
    }
    EXPECT_TRUE(departed);
    server.WaitForLog("close #1 <Stalled>: output queue full");
}

TEST(Server, TwoHundredClientsEachSeeEveryLineInTheSameOrder) {
    constexpr int kClients = 200;
    constexpr int kSenders = 3;
    constexpr int kLinesEach = 40;
    ServerOptions options = QuickOptions();
    options.room.maxClients = kClients;
    RunningServer server(options);
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<LoopbackClient>(server.Port()));
        clients.back()->Login("User" + std::to_string(i));
    }

    // Each sender waits for the echo of a line before it sends the next.
    std::vector<std::string> sendersHeard(kSenders);
    std::vector<std::thread> senders;
    senders.reserve(kSenders);
    for (int s = 0; s < kSenders; ++s) {
        // s is captured by value, because the loop changes it while the threads run.
        senders.emplace_back([&, s] {
            for (int n = 0; n < kLinesEach; ++n) {
                // The semicolon marks the end of the number: without it, a wait for "<User0> 1"
                // would also be met by "<User0> 10".
                const std::string line =
                    "<User" + std::to_string(s) + "> " + std::to_string(n) + ";";
                clients[s]->Send(line);
                // The wait also reads lines of the other senders, which are gone from the client
                // afterwards, so the text is kept for the comparison.
                sendersHeard[s] += clients[s]->WaitFor(line);
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }

    const std::regex chatLine(R"(<User(\d+)> (\d+);)");
    std::vector<std::string> firstOrder;
    for (int i = 0; i < kClients; ++i) {
        std::string heard = i < kSenders ? sendersHeard[i] : "";
        for (int s = 0; s < kSenders; ++s) {
            const std::string last =
                "<User" + std::to_string(s) + "> " + std::to_string(kLinesEach - 1) + ";";
            // Wait only for a last line not heard yet: one that an earlier wait has read will not
            // come a second time.
            if (heard.find(last) == std::string::npos) {
                heard += clients[i]->WaitFor(last);
            }
        }
        std::vector<std::string> order;
        std::vector<int> next(kSenders, 0);
        // Arrivals such as "<User7> just Logged In!" are passed over, since the pattern wants a
        // number after the ID.
        for (std::sregex_iterator match(heard.begin(), heard.end(), chatLine), end; match != end;
             ++match) {
            const int sender = std::stoi((*match)[1]);
            ASSERT_LT(sender, kSenders);
            // The numbers of each sender must run 0, 1, 2 and so on, so a lost, doubled or swapped
            // line fails here.
            ASSERT_EQ(std::stoi((*match)[2]), next[sender]++) << "client " << i;
            order.push_back(match->str());
        }
        // 3 senders with 40 lines each make 120.
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kSenders * kLinesEach)) << "client " << i;
        if (i == 0) {
            // The order client 0 heard is the measure for all the others.
            firstOrder = order;
        }
        ASSERT_EQ(order, firstOrder) << "client " << i << " heard the lines in another order";
    }
}

struct BadInput {
    const char* name;
    std::string bytes;
    // The notices the sender gets, in this order.
    std::vector<server::Notice> answers;
};

TEST_F(TwoUsersTest, RefusesBadInputAndLosesNothingForTheOthers) {
    using namespace std::string_literals;
    // The s suffix makes strings of full length; a plain literal would be cut at its first NUL
    // byte.
    const std::vector<BadInput> inputs = {
        {"NUL bytes", "<Ann> a\0\0b"s, {Notice::ControlCharacters}},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, {Notice::ControlCharacters}},
        {"no ID", "hello everyone", {Notice::NotUnderstood}},
        {"no space after the ID", "<Ann>hello", {Notice::NotUnderstood}},
        // One read takes one text's worth; the rest comes as a read of its own.
        {"a 9 KB line",
         "<Ann> " + std::string(9000, 'x'),
         {Notice::TooLong, Notice::NotUnderstood}},
        {"an away line under another ID", "12:00 <Bob> <<AFK >>", {Notice::Impersonation}},
    };

    std::string expectedByBob;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        ann.Send(input.bytes);
        for (const auto answer : input.answers) {
            EXPECT_EQ(ann.WaitForText(Notice(answer)), Notice(answer));
        }
        // A good line after each bad one shows that the connection still stands and that nothing
        // of the bad input was left over to spoil the next line.
        const std::string after = "<Ann> after " + std::string(input.name);
        ann.Send(after);
        EXPECT_EQ(ann.WaitForText(after), after);
        expectedByBob += after;
    }
    std::string heard;
    for (const auto& input : inputs) {
        heard += bob.WaitForText("<Ann> after " + std::string(input.name));
    }
    // Each wait returns all that came before its text too, so any part of a bad line relayed to
    // Bob would make heard longer than expected.
    EXPECT_EQ(heard, expectedByBob);
}

TEST(Server, TurnsAwayConnectionsBeyondMaxClientsUntilOneLeaves) {
    ServerOptions options = QuickOptions();
    options.room.maxClients = 2;
    RunningServer server(options);
    // Held by pointer, so that the test can close this connection while the others stay.
    auto first = std::make_unique<LoopbackClient>(server.Port());
    first->Login("First");
    LoopbackClient second(server.Port());
    second.Login("Second");

    LoopbackClient third(server.Port());
    // The third is turned away on connecting, without having sent a login.
    EXPECT_EQ(third.WaitForClose(), Notice(Notice::ServerFull));
    server.WaitForLog("refused #3 from 127.0.0.1: server full");

    first.reset();
    // Once Second hears of the departure the place is free, so Fourth cannot connect too early.
    second.WaitFor("[First] Left the Server!");
    LoopbackClient fourth(server.Port());
    EXPECT_EQ(fourth.Login("Fourth"), kEmptyHistory + "\r\n<Fourth> just Logged In!");
}

TEST(Server, AClientVanishingWhileTheServerWritesToItIsAnnouncedAsGone) {
    RunningServer server;
    LoopbackClient ann(server.Port());
    ann.Login("Ann");
    auto bob =
        std::make_unique<LoopbackClient>(server.Port(), ClientSetup{.receiveBufferBytes = 4096});
    bob->Login("Bob");
    ann.WaitFor("<Bob> just Logged In!");
    // Bob reads nothing, so texts for him pile up on the server's side, and
    // then he resets the connection.
    for (int i = 0; i < 20; ++i) {
        const std::string line = "<Ann> " + std::to_string(i) + std::string(4000, '-');
        ann.Send(line);
        ann.WaitFor(line);
    }
    bob->Reset();
    EXPECT_EQ(ann.WaitForText("[Bob] Left the Server!"), "[Bob] Left the Server!");

    LoopbackClient carl(server.Port());
    carl.Login("Carl");
    // The room must still work for a newcomer after the broken connection.
    ann.Send("<Ann> hi Carl");
    EXPECT_EQ(carl.WaitForText("<Ann> hi Carl"), "<Ann> hi Carl");
}

}  // namespace
}  // namespace quippet::server::testing
