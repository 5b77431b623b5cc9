/*
 * Drives a chat room by direct calls, with no network and no real clock, and checks what it sends,
 * closes and logs. A test connects numbered connections, feeds them whole messages as if read from
 * a socket, and reads back what a recording output collected for each. Time stands still until a
 * test moves it, which makes flood limits, hold-offs and log intervals exact. The recording output
 * closes nothing by itself, so a test must report a departure to the room where it matters.
 * Parameterized fixtures run one scenario over tables of logins, IDs, commands and bad lines.
 */
#include "server/chat_room.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {
namespace {

using namespace quippet::protocol;

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string kEmptyHistory = "Start of History Buffer\r\nEnd of History Buffer";

// Stands in for the network side of the room. Close only notes the number: the room hears of the
// departure when a test calls Disconnect, and until then a test can go on sending lines from a
// closed connection.
struct RecordingOutput : RoomOutput {
    void Send(ConnectionId to, const SharedText& text, Layout layout) override {
        received[to].push_back(*text);
        if (layout == Layout::Alone) {
            alone.insert(*text);
        }
    }
    void Close(ConnectionId connection) override { closed.insert(connection); }

    // What has reached the connection since the last call.
    std::vector<std::string> Take(ConnectionId connection) {
        // Leaves an empty list behind, so each text is seen by one call only. A connection that
        // was sent nothing gets an empty entry here, and the caller an empty list.
        return std::exchange(received[connection], {});
    }

    std::map<ConnectionId, std::vector<std::string>> received;
    std::set<std::string> alone;  // the texts sent to stand alone
    // Take does not clear this, so it gathers the closings of a whole test. Being a set, it lists
    // them by connection number, not in the order they happened, and a second closing of the same
    // one does not show.
    std::set<ConnectionId> closed;
};

using Clock = SenderBudget::Clock;

class ChatRoomTest : public ::testing::Test {
protected:
    static constexpr ConnectionId kAnn = 1;
    static constexpr ConnectionId kBob = 2;
    static constexpr ConnectionId kCarl = 3;

    // The room gets three time functions: a wall-clock time that is constantly 0, a formatter that
    // gives the same text for any time, and now_, which the limits are measured by. Lists can
    // therefore be compared as whole strings, while a test moves now_ to let time pass.
    explicit ChatRoomTest(RoomRules rules = {})
        : room_(output_, [this](std::string_view line) { log_.emplace_back(line); }, rules,
                {[] { return std::time_t{0}; }, [](std::time_t) { return "2024-05-01 09:00:00"s; },
                 [this] { return now_; }}) {}

    // Connects from 127.0.0.N, N the connection's number.
    void Connect(ConnectionId connection) {
        // A failed assertion here returns from this helper only. The test that called it runs on.
        ASSERT_EQ(room_.Connect(connection, "127.0.0." + std::to_string(connection)), std::nullopt);
    }

    // Connects and logs in, then forgets what the login sent anyone.
    void Join(ConnectionId connection, const std::string& id) {
        Connect(connection);
        room_.Receive(connection, "<" + id + "> /LOGIN");
        ASSERT_TRUE(room_.IsLoggedIn(connection));
        // Clears the texts of everyone, since those already in the room heard the announcement
        // too. The sets alone and closed keep what they hold.
        output_.received.clear();
    }

    // The history the newcomer is shown ahead of its own announcement.
    std::string History(ConnectionId newcomer, const std::string& id) {
        Connect(newcomer);
        room_.Receive(newcomer, "<" + id + "> /LOGIN");
        // The history and the newcomer's own announcement arrive as one text, so the first one
        // taken holds both. With nothing sent, at(0) throws and the test fails.
        std::string welcome = output_.Take(newcomer).at(0);
        const std::string joined = "\r\n<" + id + "> just Logged In!";
        EXPECT_TRUE(welcome.ends_with(joined)) << welcome;
        // Without the minimum, a welcome shorter than the expected ending would make the
        // subtraction wrap round to a huge size. This way it shrinks to empty and the failure
        // above is what gets reported.
        welcome.resize(welcome.size() - std::min(welcome.size(), joined.size()));
        return welcome;
    }

    // The log lines that hold `text`.
    std::vector<std::string> Logged(const std::string& text) const {
        std::vector<std::string> lines;
        // Searches the whole log from the start of the test, in order, so a count taken here
        // includes lines logged before the step being tested.
        std::ranges::copy_if(log_, std::back_inserter(lines), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
        return lines;
    }

    RecordingOutput output_;
    std::vector<std::string> log_;
    Clock::time_point now_{1000s};
    // Declared last because it is built from output_ and from lambdas that reach log_ and now_.
    // Members are built in order of declaration and destroyed in reverse, so the others exist for
    // as long as the room does.
    ChatRoom room_;
};

TEST_F(ChatRoomTest, LoginSendsTheHistoryWithTheAnnouncementAndAnnouncesTheNewUserToEveryone) {
    Connect(kAnn);
    room_.Receive(kAnn, "<Ann> /LOGIN");
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(kEmptyHistory + "\r\n<Ann> just Logged In!"));

    Connect(kBob);
    EXPECT_FALSE(room_.IsLoggedIn(kBob));
    room_.Receive(kBob, "<Bob> /LOGIN");
    EXPECT_TRUE(room_.IsLoggedIn(kBob));
    // Bob's history is empty although Ann's login was announced before his: announcements are not
    // chat and are not kept.
    EXPECT_THAT(output_.Take(kBob), ElementsAre(kEmptyHistory + "\r\n<Bob> just Logged In!"));
    EXPECT_THAT(output_.Take(kAnn), ElementsAre("<Bob> just Logged In!"));
    EXPECT_THAT(log_, ElementsAre("login #1 <Ann>", "login #2 <Bob>"));
    EXPECT_EQ(room_.Label(kBob), "#2 <Bob>");
}

TEST_F(ChatRoomTest, BeforeTheLoginNothingButTheLoginIsTaken) {
    Join(kAnn, "Ann");
    Connect(kBob);
    for (const std::string message :
         {"<Bob> hello", "<Bob> /users", "<Bob> /away", "*/*71", "12:00 <Bob> <<BRB >>"}) {
        // The five messages arrive at the same instant. Each is answered, but only the first is
        // logged; the other four wait to be counted in the next report.
        room_.Receive(kBob, message);
        EXPECT_THAT(output_.Take(kBob), ElementsAre(std::string(NoticeText(Notice::NotLoggedIn))))
            << message;
    }
    EXPECT_EQ(log_.back(), "refused #2: line before login") << "the first refusal is logged";
    // Five seconds is the interval between log lines for a repeated refusal, so the next refusal
    // is logged again and carries the count of the four held back.
    now_ += 5s;
    // The s suffix keeps the zero byte, where a plain literal would end at it. The answer shows
    // that control characters are looked for before the login is asked about.
    room_.Receive(kBob, "<Bob> \0"s);
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre(std::string(NoticeText(Notice::ControlCharacters))));
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
    EXPECT_THAT(output_.closed, IsEmpty());
    EXPECT_EQ(log_.back(),
              "refused #2: control characters (and 4 more lines refused since the last report)");

    // Refusals before the login do not use the connection up: the same one can still log in.
    room_.Receive(kBob, "<Bob> /LOGIN");
    EXPECT_TRUE(room_.IsLoggedIn(kBob));
}

struct RefusedLogin {
    std::string message;
    Notice notice;
};

// Without such a function the test framework prints a struct without a stream operator as raw
// bytes. PrintToString quotes the text and escapes what cannot be printed, which these messages
// need.
void PrintTo(const RefusedLogin& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.message);
}

class RefusedLoginTest : public ChatRoomTest, public ::testing::WithParamInterface<RefusedLogin> {};

TEST_P(RefusedLoginTest, IsAnsweredAndClosedAndLeavesTheRoomAsItWas) {
    Join(kAnn, "Ann");
    Connect(kBob);
    room_.Receive(kBob, GetParam().message);
    EXPECT_THAT(output_.Take(kBob), ElementsAre(std::string(NoticeText(GetParam().notice))));
    EXPECT_THAT(output_.closed, ElementsAre(kBob));
    EXPECT_FALSE(room_.IsLoggedIn(kBob));
    EXPECT_TRUE(room_.IsLoggedIn(kAnn));
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
    // The closed connection is reported gone, as the network would do. Ann must hear nothing,
    // since Bob's arrival was never announced to her.
    room_.Disconnect(kBob);
    EXPECT_THAT(output_.Take(kAnn), IsEmpty()) << "who never logged in does not leave";
}

// ABCDEFGHIJKLMNOP has 16 characters, one more than an ID may have. The spaces at either end, the
// tab and the byte a0, a no-break space in Windows-1252, would let an ID pass for another on
// screen.
INSTANTIATE_TEST_SUITE_P(
    Logins, RefusedLoginTest,
    ::testing::Values(
        RefusedLogin{"<Ann> /LOGIN", Notice::IdTaken}, RefusedLogin{"<> /LOGIN", Notice::BadId},
        RefusedLogin{"<ABCDEFGHIJKLMNOP> /LOGIN", Notice::BadId},
        RefusedLogin{"<a\tb> /LOGIN", Notice::BadId}, RefusedLogin{"<ann> /LOGIN", Notice::IdTaken},
        RefusedLogin{"<ANN> /LOGIN", Notice::IdTaken}, RefusedLogin{"<Ann > /LOGIN", Notice::BadId},
        RefusedLogin{"< Ann> /LOGIN", Notice::BadId},
        RefusedLogin{"<Ann\xa0> /LOGIN", Notice::BadId}, RefusedLogin{"< > /LOGIN", Notice::BadId},
        RefusedLogin{"<[Ann]> /LOGIN", Notice::BadId},
        RefusedLogin{"<Users on Server> /LOGIN", Notice::BadId}));

// Two IDs and what the second gets while the first is logged in.
enum class Second { Taken, LooksAlike, LogsIn };

// The IDs in the table are bytes in Windows-1252, where 8a and 9a are the two cases of one letter.
// Literals such as "bob\x96" "1" are split because a hex escape swallows every hex digit after it.
struct IdPair {
    std::string first;
    std::string second;
    Second answer;
};

void PrintTo(const IdPair& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.first) << " then " << ::testing::PrintToString(c.second);
}

class IdPairTest : public ChatRoomTest, public ::testing::WithParamInterface<IdPair> {};

TEST_P(IdPairTest, TheSecondLoginIsTakenAsTheFoldSays) {
    const IdPair& pair = GetParam();
    Join(kAnn, pair.first);
    Connect(kBob);
    room_.Receive(kBob, "<" + pair.second + "> /LOGIN");
    const std::vector<std::string> answer = output_.Take(kBob);
    switch (pair.answer) {
        case Second::Taken:
            // The same ID in another case gets the fixed text, while one that only looks the same
            // gets a text naming the user it resembles. The two must stay apart, as a reconnecting
            // client recognizes the first.
            EXPECT_THAT(answer, ElementsAre(std::string(kIdTakenRefusal)))
                << "the text a reconnecting client knows";
            EXPECT_THAT(output_.closed, ElementsAre(kBob));
            break;
        case Second::LooksAlike:
            EXPECT_THAT(answer, ElementsAre(LookAlikeRefusal(pair.first)));
            EXPECT_EQ(log_.back(), "refused #2: ID looks like that of <" + pair.first + ">");
            EXPECT_THAT(output_.closed, ElementsAre(kBob));
            break;
        case Second::LogsIn:
            EXPECT_TRUE(room_.IsLoggedIn(kBob));
            break;
    }

    // An ID ban covers every ID that reads as it does.
    room_.Disconnect(kAnn);
    room_.Disconnect(kBob);
    room_.SetBans(std::get<BanList>(BanList::Parse("id " + pair.first + "\n")));
    Connect(kCarl);
    room_.Receive(kCarl, "<" + pair.second + "> /LOGIN");
    // Carl uses the second ID while the ban names the first. He is kept out in just the cases
    // where Bob was refused, so bans and logins have to compare IDs by the same rule.
    EXPECT_EQ(room_.IsLoggedIn(kCarl), pair.answer == Second::LogsIn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Ids, IdPairTest,
    ::testing::Values(
        IdPair{"Ann", "aNN", Second::Taken},
        IdPair{"\xc9MILE", "\xe9mile", Second::Taken},              // an accented capital
        IdPair{"\x8a\xc1RKA \x9f", "\x9a\xe1rka \xff", Second::Taken},  // beyond Latin-1
        IdPair{"bob-1", "bob\x96" "1", Second::LooksAlike},          // en dash
        IdPair{"bob-1", "bob\x97" "1", Second::LooksAlike},          // em dash
        IdPair{"o'neil", "o\x92neil", Second::LooksAlike},           // right quote
        IdPair{"o'neil", "O`Neil", Second::LooksAlike},
        IdPair{"Say \"hi\"", "say \x93hi\x94", Second::LooksAlike},
        IdPair{"a.b", "a\xb7" "b", Second::LooksAlike},              // middle dot
        IdPair{"a...b", "a\x85" "b", Second::LooksAlike},            // ellipsis
        IdPair{"alice", "al\xed" "ce", Second::LooksAlike},             // accented i
        IdPair{"Zoe", "Zo\xeb", Second::LooksAlike},
        IdPair{"car1", "carl", Second::LooksAlike},
        IdPair{"Ian", "lan", Second::LooksAlike},
        IdPair{"J0e", "Joe", Second::LooksAlike},
        IdPair{"0laf", "Olaf", Second::LooksAlike},
        IdPair{"Stra\xdf" "e", "STRASSE", Second::LooksAlike},
        IdPair{"\x8cuvre", "oeuvre", Second::LooksAlike},
        IdPair{"\xd8yvind", "oyvind", Second::LooksAlike},
        IdPair{"Ann", "Anna", Second::LogsIn},
        IdPair{"bob1", "bob2", Second::LogsIn},
        IdPair{"a-b", "a.b", Second::LogsIn},
        IdPair{"Ann Lee", "AnnLee", Second::LogsIn},
        IdPair{"Ann", "Amn", Second::LogsIn}));
// clang-format on

TEST_F(ChatRoomTest, ALineRefusedOverAndOverIsLoggedAFewSecondsApartWithItsCount) {
    Join(kAnn, "Ann");
    // The six bytes of "<Ann> " put this over the limit by exactly six.
    const std::string tooLong = "<Ann> " + std::string(kMaxTextBytes, 'x');
    // Four a second for a minute: fewer than would close the connection.
    for (int i = 0; i < 240; ++i) {
        room_.Receive(kAnn, tooLong);
        now_ += 250ms;
    }
    EXPECT_EQ(output_.Take(kAnn).size(), 240u) << "each is still answered";
    const std::vector<std::string> lines = Logged("line too long");
    EXPECT_EQ(lines.size(), 12u) << "one every 5 s";
    EXPECT_EQ(lines.front(), "refused #1 <Ann>: line too long");
    EXPECT_EQ(lines.back(),
              "refused #1 <Ann>: line too long (and 19 more lines refused since the last report)");
    EXPECT_THAT(output_.closed, IsEmpty());

    // The 19 lines after the last report are still uncounted, and no further refusal will come to
    // carry them. The disconnect has to write them out or they would be missing from the log.
    room_.Disconnect(kAnn);
    EXPECT_EQ(log_.back(),
              "refused #1 <Ann>: 19 more lines since the last report, before the "
              "connection closed");
}

TEST_F(ChatRoomTest, AConnectionRefusedOverAndOverIsClosedAndItsAddressHeldOffAWhile) {
    Join(kAnn, "Ann");
    Connect(kBob);
    // The lines go on long after the room has closed the connection, because nothing here cuts it
    // off. That shows the rest neither close it again under another reason nor fill the log.
    for (int i = 0; i < 1000; ++i) {
        room_.Receive(kBob, "junk");
        now_ += 1ms;
    }
    // The room stops at the hundredth; the network would have closed it then.
    const std::vector<std::string> told = output_.Take(kBob);
    ASSERT_GE(told.size(), 101u);
    // Index 100 is the 101st text: a hundred ordinary refusals come first, then the notice that
    // closes the connection.
    EXPECT_EQ(told[100], NoticeText(Notice::TooManyRefused));
    EXPECT_TRUE(told[100].starts_with(kClosingStart));
    EXPECT_THAT(output_.closed, ElementsAre(kBob));
    EXPECT_EQ(Logged("too many lines refused"),
              std::vector<std::string>{"refused #2: too many lines refused in a short time, "
                                       "closed; new connections from 127.0.0.2 are refused for "
                                       "60 s"});
    EXPECT_LE(log_.size(), 5u) << ::testing::PrintToString(log_);
    room_.Disconnect(kBob);

    // Connections from that address are refused quietly: one log line per 5 s.
    for (ConnectionId again = 10; again < 1010; ++again) {
        EXPECT_EQ(room_.Connect(again, "127.0.0.2"), Notice::HeldOff);
        now_ += 1ms;
    }
    EXPECT_EQ(Logged("held off").size(), 1u);
    EXPECT_EQ(room_.Connect(2000, "127.0.0.3"), std::nullopt) << "another address";
    // Past the log interval but still within the hold-off, so the next attempt is refused and
    // logged. It reports 999 because the first of the thousand had its own line.
    now_ += 5s;
    EXPECT_EQ(room_.Connect(2001, "127.0.0.2"), Notice::HeldOff);
    EXPECT_EQ(log_.back(),
              "refused #2001 from 127.0.0.2: the address is held off for a while: a connection "
              "from it had too many lines refused (and 999 more connections from 127.0.0.2 "
              "refused since the last report)");
    // Moves the clock by the full hold-off since the last refused attempt, so the address is
    // admitted again.
    now_ += ChatRoom::kHoldOff;
    EXPECT_EQ(room_.Connect(2002, "127.0.0.2"), std::nullopt) << "the hold-off is over";
    EXPECT_TRUE(room_.IsLoggedIn(kAnn)) << "a logged-in user is never held off";
}

TEST_F(ChatRoomTest, ABannedAddressConnectingOverAndOverIsLoggedAFewSecondsApart) {
    room_.SetBans(std::get<BanList>(BanList::Parse("address 192.0.2.0/24\n")));
    // Attempt n comes at (n - 1) * 10 ms. The first is logged at once and the 501st, at 5 s, is
    // logged with a count, which leaves 1000 - 501 = 499 unreported at the end.
    for (ConnectionId connection = 1; connection <= 1000; ++connection) {
        EXPECT_EQ(room_.Connect(connection, "192.0.2.7"), Notice::Banned);
        now_ += 10ms;  // ten seconds in all
    }
    EXPECT_EQ(log_.size(), 2u) << ::testing::PrintToString(log_);
    EXPECT_EQ(log_.front(), "banned #1 by line 1 of the ban file: address 192.0.2.0/24");
    // Past the last refusal, the count is reported once the address is quiet.
    now_ += 10s;
    // This connection comes from another address and is admitted. It is the next call into the
    // room after the quiet time, and that is enough to bring out the count left over for the
    // banned one.
    Connect(1001);
    EXPECT_EQ(log_.back(), "refused 499 more connections from 192.0.2.7 since the last report");
}

TEST_F(ChatRoomTest, AChatLineGoesUnchangedToEveryoneAndIntoTheHistory) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    // A line break inside a message does not split it: the text is relayed and kept as one entry.
    const std::string line = "<Ann> hello\r\nthere";
    room_.Receive(kAnn, line);
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(line));
    EXPECT_THAT(output_.Take(kBob), ElementsAre(line));
    EXPECT_EQ(History(kCarl, "Carl"),
              "Start of History Buffer\r\n" + line + "\r\nEnd of History Buffer");
}

// Text in any encoding goes through as bytes, and the limits count bytes.
TEST_F(ChatRoomTest, Utf8AndCodePageTextIsRelayedByteForByteWithinTheByteLimit) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    // The letters are written as bytes so that the test does not depend on the encoding of the
    // source.
    const std::string greek = "\xce\x93\xce\xb5\xce\xb9\xce\xac";  // four letters, eight bytes
    for (const std::string& line : std::vector<std::string>{
             "<Ann> " + greek +
                 " \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x98\x80",
             "<Ann> caf\xe9", "<Ann> /msg Bob " + greek}) {
        room_.Receive(kAnn, line);
        // A private message is the one case that is not passed on as it came: the command gives
        // way to a note of the recipient, and the bytes after it stay the same.
        const std::string relayed =
            line.find("/msg") == std::string::npos ? line : "<Ann> (to Bob) " + greek;
        EXPECT_THAT(output_.Take(kBob), ElementsAre(relayed));
        // Ann gets her own line back each time. It is dropped here so that the later check on her
        // sees only the refusal.
        output_.Take(kAnn);
    }
    // 8182 bytes of two-byte letters: 4088 letters, and one more is too many.
    std::string longest = "<Ann> ";
    while (longest.size() + 2 <= kMaxTextBytes) {
        longest += "\xce\xb1";
    }
    // Letters take two bytes, so one byte may be left over below the limit. Padding with a single
    // x then makes the text exactly as long as allowed; if the letters came out even, this changes
    // nothing.
    longest.resize(kMaxTextBytes, 'x');
    room_.Receive(kAnn, longest);
    EXPECT_THAT(output_.Take(kBob), ElementsAre(longest));
    output_.Take(kAnn);
    // One byte over, and half a letter at that: the length is judged without regard to where
    // characters end.
    room_.Receive(kAnn, longest + "\xce");
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(std::string(NoticeText(Notice::TooLong))));
    // An ID is bytes too: eight two-byte letters are sixteen, one more than fits.
    Connect(kCarl);
    room_.Receive(kCarl, "<" + greek + greek + "> /LOGIN");
    EXPECT_THAT(output_.Take(kCarl), ElementsAre(std::string(NoticeText(Notice::BadId))));
}

TEST_F(ChatRoomTest, NobodySpeaksUnderAnotherUsersId) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    // The ID in the line must be the sender's own, whatever follows it. An ID nobody uses, an
    // empty one, a command and an away line are all turned down alike, and the real Ann is told
    // nothing.
    for (const std::string message :
         {"<Ann> I am Ann", "<Carl> hi", "<> hi", "<Ann> /users", "12:00 <Ann> <<BRB >>"}) {
        room_.Receive(kBob, message);
        EXPECT_THAT(output_.Take(kBob), ElementsAre(std::string(NoticeText(Notice::Impersonation))))
            << message;
        EXPECT_THAT(output_.Take(kAnn), IsEmpty()) << message;
    }
    EXPECT_EQ(log_.back(), "refused #2 <Bob>: line under another ID");
    EXPECT_EQ(History(kCarl, "Carl"), kEmptyHistory);
}

// The text is what follows "<Bob> ". Line breaks ahead of a command do not hide it, and /LOGIN
// from someone already logged in is treated like an unknown command and answered with the help.
struct CommandAnswer {
    std::string text;
    std::string answer;
};

void PrintTo(const CommandAnswer& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.text);
}

class CommandAnswerTest : public ChatRoomTest,
                          public ::testing::WithParamInterface<CommandAnswer> {};

TEST_P(CommandAnswerTest, GoesToTheAskerAloneAndNotIntoTheHistory) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Receive(kBob, "<Bob> " + GetParam().text);
    EXPECT_THAT(output_.Take(kBob), ElementsAre(GetParam().answer));
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
    // Carl's history shows that neither the command nor its answer was kept. He must join after
    // the list was taken, or he would appear in it.
    EXPECT_EQ(History(kCarl, "Carl"), kEmptyHistory);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandAnswerTest,
    ::testing::Values(CommandAnswer{"/users", std::string(kUsersHeader) +
                                                  "<Ann> 127.0.0.1 [2024-05-01 09:00:00]\r\n"
                                                  "<Bob> 127.0.0.2 [2024-05-01 09:00:00]\r\n"},
                      CommandAnswer{"\r\n/users", std::string(kUsersHeader) +
                                                      "<Ann> 127.0.0.1 [2024-05-01 09:00:00]\r\n"
                                                      "<Bob> 127.0.0.2 [2024-05-01 09:00:00]\r\n"},
                      CommandAnswer{"/away", "\r\nFlash Msgs:\r\nNo away messages"},
                      CommandAnswer{"/LOGIN", std::string(HelpText())},
                      CommandAnswer{"/nick Robert", std::string(HelpText())},
                      CommandAnswer{"/", std::string(HelpText())}));

struct PrivateMessage {
    std::string text;   // what Ann sends after "<Ann> "
    std::string toBob;  // what reaches Bob, "" for nothing
    std::string toAnn;  // what reaches Ann
};

void PrintTo(const PrivateMessage& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.text);
}

class PrivateMessageTest : public ChatRoomTest,
                           public ::testing::WithParamInterface<PrivateMessage> {};

TEST_P(PrivateMessageTest, ReachesTheRecipientAndTheSenderAloneAndNeverTheHistory) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob Lee");
    Join(kCarl, "Carl");
    room_.Receive(kAnn, "<Ann> " + GetParam().text);
    // Turns an expected text into what Take would give, so that "" means nothing was sent, not
    // that an empty text arrived.
    const auto heard = [](const std::string& text) {
        return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
    };
    EXPECT_EQ(output_.Take(kBob), heard(GetParam().toBob));
    EXPECT_EQ(output_.Take(kAnn), heard(GetParam().toAnn));
    EXPECT_THAT(output_.Take(kCarl), IsEmpty());
    EXPECT_EQ(History(4, "Dan"), kEmptyHistory);
}

const std::string kNoSuchUser(NoticeText(Notice::NoSuchUser));
const std::string kEmptyMessage(NoticeText(Notice::EmptyMessage));

// An ID may hold a space, so the recipient cannot be taken as the first word: "/msg Bob hello"
// finds no one while only Bob Lee is here. What follows the ID is kept with its spaces, but a text
// of nothing but spaces counts as empty. A look-alike such as B0B LEE finds the user, and the
// relayed text gives the ID as it was at login. A note to oneself arrives once, not twice.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrivateMessageTest,
    ::testing::Values(PrivateMessage{"/msg Bob Lee hello", "<Ann> (to Bob Lee) hello",
                                     "<Ann> (to Bob Lee) hello"},
                      PrivateMessage{"/msg bob lee two\r\nlines", "<Ann> (to Bob Lee) two\r\nlines",
                                     "<Ann> (to Bob Lee) two\r\nlines"},
                      PrivateMessage{"/msg B0B LEE look-alike", "<Ann> (to Bob Lee) look-alike",
                                     "<Ann> (to Bob Lee) look-alike"},
                      PrivateMessage{"\r\n/msg  Bob Lee  spaced", "<Ann> (to Bob Lee)  spaced",
                                     "<Ann> (to Bob Lee)  spaced"},
                      PrivateMessage{"/msg Ann a note to myself", "",
                                     "<Ann> (to Ann) a note to myself"},
                      PrivateMessage{"/msg Bob hello", "", kNoSuchUser},
                      PrivateMessage{"/msg Zed hello", "", kNoSuchUser},
                      PrivateMessage{"/msg", "", kNoSuchUser},
                      PrivateMessage{"/msg Bob Lee", "", kEmptyMessage},
                      PrivateMessage{"/msg Bob Lee   ", "", kEmptyMessage},
                      PrivateMessage{"/msg Bob Lee see > <<BRB", "",
                                     std::string(NoticeText(Notice::ServerPhrase))},
                      PrivateMessage{"/msgBob hi", "", std::string(HelpText())}));

TEST_F(ChatRoomTest, APrivateMessageThatTheRecipientsIdMakesTooLongIsRefused) {
    Join(kAnn, "Ann");
    Join(kBob, "a...b");
    const std::string message =
        "<Ann> /msg a\x85"
        "b ";  // the ellipsis reads as three dots
    // The message sent is exactly at the limit. Its start, "<Ann> /msg a", the ellipsis and "b ",
    // takes 15 bytes, but "<Ann> (to a...b) " takes 17, since the recipient's own spelling
    // replaces the shorter one. The relayed text would be two bytes over, so the length has to be
    // checked again after the rewriting.
    room_.Receive(kAnn, message + std::string(kMaxTextBytes - message.size(), 'x'));
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(std::string(NoticeText(Notice::TooLong))));
    EXPECT_THAT(output_.Take(kBob), IsEmpty());
}

TEST_F(ChatRoomTest, PrivateMessagesCountAgainstTheFloodLimit) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    // The clock does not move, so only the burst of 20 is available. Ann's last text is the notice
    // for the 21st message; the four after it get no answer.
    for (int i = 0; i < 25; ++i) {
        room_.Receive(kAnn, "<Ann> /msg Bob " + std::to_string(i));
    }
    EXPECT_EQ(output_.Take(kBob).size(), 20u);
    EXPECT_EQ(output_.Take(kAnn).back(), NoticeText(Notice::Flooding));
}

class HiddenAddressesTest : public ChatRoomTest {
protected:
    HiddenAddressesTest() : ChatRoomTest(Rules()) {}

    // Static because its result goes to the base class constructor, which runs before this object
    // exists.
    static RoomRules Rules() {
        RoomRules rules;
        rules.hideAddresses = true;
        return rules;
    }
};

TEST_F(HiddenAddressesTest, TheUsersListShowsADashWhereTheAddressStood) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Receive(kBob, "<Bob> /users");
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre(std::string(kUsersHeader) + "<Ann> - [2024-05-01 09:00:00]\r\n"
                                                        "<Bob> - [2024-05-01 09:00:00]\r\n"));
    RoomRules shown;
    // New rules apply to the running room: the users stay logged in, and their addresses, hidden
    // in the last list, appear in the next.
    room_.SetRules(shown);
    room_.Receive(kBob, "<Bob> /users");
    EXPECT_THAT(output_.Take(kBob), ElementsAre(std::string(kUsersHeader) +
                                                "<Ann> 127.0.0.1 [2024-05-01 09:00:00]\r\n"
                                                "<Bob> 127.0.0.2 [2024-05-01 09:00:00]\r\n"))
        << "the rules of a reload";
}

TEST_F(ChatRoomTest, AwayLinesAreRelayedAndTheLatestOfEachUserIsListed) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Receive(kAnn, "12:00:00 <Ann> <<BRB >>");
    room_.Receive(kBob, "12:01:00 <Bob> <<AFK >>");
    // Replaces Ann's earlier line and moves her to the end, so the list below runs by time of the
    // latest line and not by login.
    room_.Receive(kAnn, "12:02:00 <Ann> <<Back>>");
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre("[Ann] 12:00:00 <Ann> <<BRB >>", "[Bob] 12:01:00 <Bob> <<AFK >>",
                            "[Ann] 12:02:00 <Ann> <<Back>>"));
    EXPECT_EQ(output_.Take(kAnn).size(), 3u);

    room_.Receive(kBob, "<Bob> /away");
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre("\r\nFlash Msgs:\r\n[Bob] 12:01:00 <Bob> <<AFK >>\r\n"
                            "[Ann] 12:02:00 <Ann> <<Back>>\r\n"));

    // Her away line has to go with her, otherwise the list would show someone who is no longer in
    // the room.
    room_.Disconnect(kAnn);
    room_.Receive(kBob, "<Bob> /away");
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre("[Ann] Left the Server!",
                            "\r\nFlash Msgs:\r\n[Bob] 12:01:00 <Bob> <<AFK >>\r\n"));
    EXPECT_EQ(History(kCarl, "Carl"), kEmptyHistory) << "away lines are no chat history";
}

TEST_F(ChatRoomTest, AnAwayLineIsTakenOnlyWhenItFitsInTheAwayListOnItsOwn) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    const std::string tail = " <Ann> <<BRB >>";
    // "[Ann] " goes in front of the line when it is relayed.
    const std::string longest = std::string(kMaxAwayRelayBytes - 6 - tail.size(), '1') + tail;
    room_.Receive(kAnn, "1" + longest);
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(std::string(NoticeText(Notice::AwayTooLong))));
    EXPECT_THAT(output_.Take(kBob), IsEmpty());

    room_.Receive(kAnn, longest);
    room_.Receive(kBob, "<Bob> /away");
    const std::vector<std::string> heard = output_.Take(kBob);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], "\r\nFlash Msgs:\r\n[Ann] " + longest + "\r\n");
    // The heading with its line breaks takes 15 bytes and the final line break 2, so the list is
    // 17 bytes longer than the relayed line. That sum must come to the text limit, or a line that
    // was accepted could not be listed.
    EXPECT_EQ(heard[1].size(), kMaxTextBytes);
}

TEST_F(ChatRoomTest, ListsAndAwayLinesStandAloneAndChatGoesAsItComes) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Receive(kAnn, "<Ann> hello");
    room_.Receive(kAnn, "12:00 <Ann> <<BRB >>");
    room_.Receive(kAnn, "<Ann> /users");
    room_.Receive(kAnn, "<Ann> /away");
    room_.Receive(kAnn, "<Ann> /help");
    const std::vector<std::string> sent = output_.Take(kAnn);
    ASSERT_EQ(sent.size(), 5u);
    // The sent texts are in order: chat, away line, user list, away list, help. Only the middle
    // three are marked to stand alone.
    EXPECT_THAT(output_.alone, ::testing::UnorderedElementsAre(sent[1], sent[2], sent[3]));
    Join(kCarl, "Carl");
    EXPECT_FALSE(output_.alone.contains("<Carl> just Logged In!"));
}

TEST_F(ChatRoomTest, ADepartureIsAnnouncedToTheOthersAndFreesTheId) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Disconnect(kAnn);
    EXPECT_THAT(output_.Take(kBob), ElementsAre("[Ann] Left the Server!"));
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
    // A departure may be reported twice, for instance by the room's own closing and then by the
    // network. The second report must not announce it again or lower the count.
    room_.Disconnect(kAnn);
    EXPECT_THAT(output_.Take(kBob), IsEmpty()) << "a second disconnect changes nothing";
    EXPECT_FALSE(room_.IsLoggedIn(kAnn));
    EXPECT_EQ(room_.ConnectionCount(), 1u);

    room_.Receive(kAnn, "<Ann> still here?");
    EXPECT_THAT(output_.Take(kBob), IsEmpty()) << "a gone connection is not heard";

    // Carl's connection takes the freed ID. The list then shows Ann with his address, after Bob,
    // who was there before.
    Join(kCarl, "Ann");
    room_.Receive(kBob, "<Bob> /users");
    EXPECT_THAT(output_.Take(kBob), ElementsAre(std::string(kUsersHeader) +
                                                "<Bob> 127.0.0.2 [2024-05-01 09:00:00]\r\n"
                                                "<Ann> 127.0.0.3 [2024-05-01 09:00:00]\r\n"));
}

TEST_F(ChatRoomTest, TheKeepAliveIsNotAnswered) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Receive(kAnn, std::string(kKeepAlive));
    // Checks every connection in the record, the sender included. Join has emptied the record, so
    // an entry left by the keep-alive would be the only thing in it.
    EXPECT_THAT(output_.received, ::testing::Each(::testing::Pair(::testing::_, IsEmpty())));
}

struct BadLine {
    std::string bytes;
    Notice notice;
};

void PrintTo(const BadLine& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.bytes.substr(0, 40));
}

class BadLineTest : public ChatRoomTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadLineTest, IsRefusedToItsSenderAndRelayedToNobody) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Receive(kAnn, GetParam().bytes);
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(std::string(NoticeText(GetParam().notice))));
    EXPECT_THAT(output_.Take(kBob), IsEmpty());
    EXPECT_THAT(output_.closed, IsEmpty());
    // The refusal costs only the one line: the connection stays open and its next message is
    // relayed.
    room_.Receive(kAnn, "<Ann> and now?");
    EXPECT_THAT(output_.Take(kBob), ElementsAre("<Ann> and now?"));
}

// Every phrase the client takes for the server's, in a chat line and in an
// away line.
std::vector<BadLine> ServerPhraseLines() {
    std::vector<BadLine> lines;
    // Built from the protocol's own list, so a phrase added there is tested without a change here.
    for (const std::string_view phrase : kReservedPhrases) {
        lines.push_back({"<Ann> look: " + std::string(phrase) + " here", Notice::ServerPhrase});
        lines.push_back({"12:00 <Ann> <<" + std::string(phrase) + ">>", Notice::ServerPhrase});
    }
    // Shapes that are refused in a chat line besides the listed phrases: an away line's brackets
    // right after the ID, the same brackets later in the text, and a made-up user list behind a
    // line break.
    lines.push_back({"<Ann> <<BRB >>", Notice::ServerPhrase});
    lines.push_back({"<Ann> x > <<y", Notice::ServerPhrase});
    lines.push_back({"<Ann> a\r\n*Users on Server*\r\n<Eve> 1.2.3.4 [now]", Notice::ServerPhrase});
    return lines;
}

INSTANTIATE_TEST_SUITE_P(ServerPhrases, BadLineTest, ::testing::ValuesIn(ServerPhraseLines()));

// The first bytes decide between the notices. Text with control characters gets that notice even
// when it also lacks the "<ID> " start, and "<Ann>hello" fails for want of the space.
INSTANTIATE_TEST_SUITE_P(Lines, BadLineTest,
                         ::testing::Values(BadLine{"hello", Notice::NotUnderstood},
                                           BadLine{"<Ann>hello", Notice::NotUnderstood},
                                           BadLine{"", Notice::NotUnderstood},
                                           BadLine{"<Ann> a\0b"s, Notice::ControlCharacters},
                                           BadLine{"\xff\xfe\x01\x02", Notice::ControlCharacters},
                                           BadLine{"<Ann> " + std::string(kMaxTextBytes, 'x'),
                                                   Notice::TooLong}));

TEST_F(ChatRoomTest, EachReadOfAnOverlongMessageIsJudgedOnItsOwn) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    const std::string message = "<Ann> " + std::string(9000, 'x');
    // The server's read buffer holds one byte more than the longest text.
    const std::size_t oneRead = kMaxTextBytes + 1;
    // The first piece is one byte too long. The second is only x's, with no ID in front, so it is
    // refused for another reason: the room does not remember that it belongs to the piece before.
    room_.Receive(kAnn, message.substr(0, oneRead));
    room_.Receive(kAnn, message.substr(oneRead));
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(std::string(NoticeText(Notice::TooLong)),
                                                std::string(NoticeText(Notice::NotUnderstood))));
    room_.Receive(kAnn, "<Ann> next");
    EXPECT_THAT(output_.Take(kBob), ElementsAre("<Ann> next"));
}

// A room of three places, at most two of them waiting for a login from one
// address.
class FullRoomTest : public ChatRoomTest {
protected:
    FullRoomTest() : ChatRoomTest(Rules()) {}

    static RoomRules Rules() {
        RoomRules rules;
        rules.maxClients = 3;
        rules.maxPerAddress = 2;
        return rules;
    }
};

TEST_F(FullRoomTest, ANewcomerTakesThePlaceOfTheOldestConnectionNotLoggedIn) {
    Join(kAnn, "Ann");
    Connect(2);
    Connect(3);
    Connect(4);  // full: 2 makes room
    EXPECT_THAT(output_.Take(2), ElementsAre(std::string(NoticeText(Notice::MadeRoom))));
    EXPECT_THAT(output_.closed, ElementsAre(2));
    EXPECT_EQ(log_.back(), "refused #2: not logged in, closed to make room");
    // The displaced connection stops counting as soon as it is closed, without waiting for its
    // Disconnect. Otherwise the newcomer would make four in a room of three.
    EXPECT_EQ(room_.ConnectionCount(), 3u);

    room_.Receive(4, "<Dan> /LOGIN");  // the newest logs in; 3 is the oldest waiting now
    Connect(5);
    EXPECT_THAT(output_.closed, ElementsAre(2, 3));
    room_.Receive(5, "<Eve> /LOGIN");
    EXPECT_TRUE(room_.IsLoggedIn(5));

    // Only logged-in users are left: the next one is refused, and the room
    // does not know it.
    EXPECT_EQ(room_.Connect(6, "127.0.0.6"), Notice::ServerFull);
    EXPECT_EQ(log_.back(), "refused #6 from 127.0.0.6: server full");
    EXPECT_EQ(room_.ConnectionCount(), 3u);
    EXPECT_THAT(output_.closed, ElementsAre(2, 3));

    // The network's word that the closed ones are gone changes nothing.
    output_.received.clear();
    // These two were dropped when they were closed. Should the late report be counted again, the
    // room would believe it had places that are taken.
    room_.Disconnect(2);
    room_.Disconnect(3);
    EXPECT_EQ(room_.ConnectionCount(), 3u);
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
}

TEST_F(FullRoomTest, LimitsTheConnectionsFromOneAddressOnlyUntilTheyLogIn) {
    const std::string nat = "192.0.2.1";
    EXPECT_EQ(room_.Connect(1, nat), std::nullopt);
    EXPECT_EQ(room_.Connect(2, nat), std::nullopt);
    // There is still a free place in the room. The refusal comes from the two connections already
    // waiting at this address.
    EXPECT_EQ(room_.Connect(3, nat), Notice::AddressBusy);
    EXPECT_EQ(log_.back(),
              "refused #3 from 192.0.2.1: too many connections from the address not logged in");
    room_.Disconnect(2);
    EXPECT_EQ(room_.Connect(4, nat), std::nullopt)
        << "a departure before the login frees its place";
    EXPECT_EQ(room_.Connect(5, "192.0.2.2"), std::nullopt) << "another address";

    room_.Receive(1, "<Ann> /LOGIN");
    // Connection 1 has logged in, so only 4 still counts against the address and 6 may come. The
    // room itself is full with 1, 4 and 5, and 4 has waited longest, so it is closed.
    EXPECT_EQ(room_.Connect(6, nat), std::nullopt) << "a logged-in user no longer counts";
    EXPECT_THAT(output_.closed, ElementsAre(4)) << "the oldest waiting made room";
    room_.Receive(6, "<Bob> /LOGIN");
    // Here 5 is the only one not logged in and gives up its place, although it comes from another
    // address.
    EXPECT_EQ(room_.Connect(7, nat), std::nullopt);
    room_.Receive(7, "<Carl> /LOGIN");
    EXPECT_EQ(room_.Connect(8, nat), Notice::ServerFull);
    EXPECT_TRUE(room_.IsLoggedIn(1) && room_.IsLoggedIn(6) && room_.IsLoggedIn(7))
        << "three users behind one address";
}

// Idle connections churning in, 100 a second, each from an address of its
// own, each staying until the room closes it or its login time (60 s) runs
// out, as the network would do with them.
class ChurnTest : public ChatRoomTest {
protected:
    static constexpr auto kLoginTimeout = 60s;

    // Runs the churn with a person connecting after `personAt` and logging
    // in `loginAfter` later; gives whether the person got in.
    bool PersonGetsIn(std::chrono::milliseconds personAt, std::chrono::milliseconds loginAfter) {
        // Admitted idle connections with their time of arrival. They are added in order of time,
        // so the front is the first to run out.
        std::deque<std::pair<ConnectionId, Clock::time_point>> idle;
        const auto start = now_;
        ConnectionId person = 0;  // connection numbers grow with time, as the server's do
        // Each round is 10 ms and brings one newcomer, which gives the 100 a second. The loop has
        // no end of its own and leaves by the return once the person has tried to log in.
        for (auto elapsed = 0ms;; elapsed += 10ms) {
            now_ = start + elapsed;
            if (person == 0 && elapsed >= personAt) {
                person = next_++;
                EXPECT_EQ(room_.Connect(person, "198.51.100.1"), std::nullopt);
            }
            if (person != 0 && elapsed >= personAt + loginAfter) {
                // If the churn pushed the person out while waiting, the room no longer knows the
                // number. The line is then ignored and the answer is false.
                room_.Receive(person, "<Person> /LOGIN");
                const bool in = room_.IsLoggedIn(person);
                room_.Disconnect(person);
                return in;
            }
            const ConnectionId churner = next_++;
            const std::string address = "10." + std::to_string(churner / 65536 % 256) + "." +
                                        std::to_string(churner / 256 % 256) + "." +
                                        std::to_string(churner % 256);
            // An empty result means admitted. A refused connection holds no place, so there is
            // nothing to time out later.
            if (!room_.Connect(churner, address)) {
                idle.emplace_back(churner, now_);
            }
            while (!idle.empty() && now_ - idle.front().second >= kLoginTimeout) {
                // The room may have closed this one already to make room. Reporting it again
                // changes nothing, so the queue need not be searched at each closing.
                room_.Disconnect(idle.front().first);
                idle.pop_front();
            }
            // Takes the set out before walking it, so a closing noted during the loop goes into
            // the new set and does not disturb the walk.
            for (const ConnectionId closed : std::exchange(output_.closed, {})) {
                room_.Disconnect(closed);
            }
            // A run makes thousands of connections, and their texts are not looked at, so they are
            // not left to pile up.
            output_.received.clear();
        }
    }

    // Carries on from one run to the next. Idle connections of an earlier run are still in the
    // room, and starting again from 1 would reuse their numbers.
    ConnectionId next_ = 1;
};

// At the old default of 256 places, each idle connection kept its place for
// 2.5 s.
TEST_F(ChurnTest, APersonWhoLogsInWithinTheClientsWatchdogGetsInWhileIdleConnectionsChurn) {
    // Both runs use the same room and clock. The second therefore starts among the connections the
    // first left behind.
    for (const auto loginAfter : {5s, 29s}) {
        EXPECT_TRUE(PersonGetsIn(100s, loginAfter)) << loginAfter.count() << " s";
    }
}

struct CountedLine {
    std::string message;
    bool counts;
};

void PrintTo(const CountedLine& c, std::ostream* out) { *out << c.message; }

class FloodLimitTest : public ChatRoomTest, public ::testing::WithParamInterface<CountedLine> {};

TEST_P(FloodLimitTest, CountsWhatMayReachOthersAndTheAwayList) {
    Join(kAnn, "Ann");
    // No time passes between the 30 lines, so nothing is refilled. For a line that counts, 20 are
    // answered, the 21st brings the notice and the last nine get silence.
    for (int i = 0; i < 30; ++i) {
        room_.Receive(kAnn, GetParam().message);
    }
    const std::vector<std::string> answers = output_.Take(kAnn);
    const auto notices = std::ranges::count(answers, std::string(NoticeText(Notice::Flooding)));
    if (GetParam().counts) {
        EXPECT_EQ(notices, 1) << "one notice for the burst";
        EXPECT_EQ(answers.size(), 20u + 1u) << "the burst of 20, then the notice";
        EXPECT_EQ(Logged("over the flood limit"),
                  std::vector<std::string>{"refused #1 <Ann>: over the flood limit: lines not "
                                           "relayed until the sender slows down"});
    } else {
        // A list of users or a repeated login reaches only the sender, so 30 of them bring no
        // notice. The help and the away list go to the sender alone as well, yet they do count.
        EXPECT_EQ(notices, 0);
        EXPECT_THAT(Logged("flood"), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FloodLimitTest,
    ::testing::Values(CountedLine{"<Ann> hi", true}, CountedLine{"<Ann> /away", true},
                      CountedLine{"12:00 <Ann> <<BRB >>", true}, CountedLine{"<Ann> /help", true},
                      CountedLine{"<Ann> /users", false}, CountedLine{"<Ann> /LOGIN", false},
                      CountedLine{std::string(kKeepAlive), false}));

TEST_F(ChatRoomTest, ALineOverTheFloodLimitReachesNobodyAndTheSenderIsToldOncePerFlood) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    // The first 20 lines use up the burst, the 21st brings the notice and the 22nd is dropped
    // without a word.
    for (int i = 0; i < 22; ++i) {
        room_.Receive(kAnn, "<Ann> " + std::to_string(i));
    }
    EXPECT_EQ(output_.Take(kBob).size(), 20u);
    EXPECT_EQ(output_.Take(kAnn).back(), NoticeText(Notice::Flooding));
    room_.Receive(kBob, "<Bob> I am not limited by Ann");
    EXPECT_THAT(output_.Take(kBob), ElementsAre("<Bob> I am not limited by Ann"));
    output_.Take(kAnn);

    // The limit gives back one line in 200 ms, so five a second. One of the next two lines passes
    // and the other is dropped, but the flood has not ended, so there is no second notice.
    now_ += 200ms;  // one line's worth: the flood goes on
    room_.Receive(kAnn, "<Ann> one more");
    room_.Receive(kAnn, "<Ann> and another");
    EXPECT_THAT(output_.Take(kBob), ElementsAre("<Ann> one more"));
    EXPECT_THAT(output_.Take(kAnn), ElementsAre("<Ann> one more")) << "told once per flood";

    // At five lines a second the burst of 20 is full again after 4 s. Only then does the flood
    // count as over, and the next line past the burst is announced and logged anew.
    now_ += 5s;  // the whole burst back: the flood is over
    for (int i = 0; i < 21; ++i) {
        room_.Receive(kAnn, "<Ann> again " + std::to_string(i));
    }
    EXPECT_EQ(output_.Take(kBob).size(), 20u);
    EXPECT_EQ(output_.Take(kAnn).back(), NoticeText(Notice::Flooding))
        << "a new flood, a new notice";
    EXPECT_EQ(Logged("over the flood limit").size(), 2u);

    // Bytes count as well: four seconds' worth of 8 KB a second.
    Join(kCarl, "Carl");
    const std::string large = "<Carl> " + std::string(8000, 'c');
    // Each line has 8007 bytes, so four come to 32028 and the fifth would make it 40035. Five
    // lines are far below the burst of 20, which leaves the bytes as the reason for the refusal.
    for (int i = 0; i < 5; ++i) {
        room_.Receive(kCarl, large);
    }
    EXPECT_EQ(std::ranges::count(output_.Take(kBob), large), 4);
}

TEST_F(ChatRoomTest, TheFloodLimitOffLetsEveryLineThrough) {
    RoomRules rules;
    rules.flood.linesPerSecond = 0;
    // A room of its own, as the fixture's has the default rules. It shares output_ and the clock
    // but not the log, and the fixture's room has no connections here.
    ChatRoom room(output_, [](std::string_view) {}, rules,
                  {[] { return std::time_t{0}; },
                   [](std::time_t) { return "2024-05-01 09:00:00"s; }, [this] { return now_; }});
    room.Connect(kAnn, "127.0.0.1");
    room.Receive(kAnn, "<Ann> /LOGIN");
    output_.received.clear();
    // With the line rate at 0 the byte limit must be off too: this is about 8 MB at one instant,
    // and every line comes back.
    for (int i = 0; i < 1000; ++i) {
        room.Receive(kAnn, "<Ann> " + std::string(8000, 'a'));
    }
    EXPECT_EQ(output_.Take(kAnn).size(), 1000u);
}

// Bad text makes std::get throw, which ends the test at once. That suits texts that are part of
// the test itself.
BanList Bans(const std::string& text) { return std::get<BanList>(BanList::Parse(text)); }

TEST_F(ChatRoomTest, BansCloseWhomTheyNowCoverAndKeepThemOut) {
    Join(kAnn, "Ann");
    Join(kBob, "Eve");
    Connect(kCarl);  // 127.0.0.3, not logged in
    // New bans are applied to those already connected: Eve by her ID in another case, and Carl by
    // his address although he has not logged in.
    room_.SetBans(Bans("# the ban file\nid eve\naddress 127.0.0.3\n"));
    EXPECT_THAT(output_.Take(kBob), ElementsAre(std::string(NoticeText(Notice::Banned))));
    EXPECT_THAT(output_.Take(kCarl), ElementsAre(std::string(NoticeText(Notice::Banned))));
    EXPECT_THAT(output_.closed, ElementsAre(kBob, kCarl));
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
    EXPECT_THAT(Logged("banned"),
                ::testing::UnorderedElementsAre("banned #2 <Eve> by line 2 of the ban file: id eve",
                                                "banned #3 by line 3 of the ban file: address "
                                                "127.0.0.3"));
    room_.Disconnect(kBob);
    // Her departure is announced only now, when the network reports it, and because she had logged
    // in. Carl's brings no announcement.
    EXPECT_THAT(output_.Take(kAnn), ElementsAre("[Eve] Left the Server!"));
    room_.Disconnect(kCarl);

    EXPECT_EQ(room_.Connect(4, "127.0.0.3"), Notice::Banned);
    EXPECT_EQ(log_.back(), "banned #4 by line 3 of the ban file: address 127.0.0.3");
    // A connection refused at the door is not kept, so only Ann is counted.
    EXPECT_EQ(room_.ConnectionCount(), 1u);
    EXPECT_EQ(room_.Connect(5, "::ffff:127.0.0.3"), Notice::Banned) << "the same client over IPv6";

    Connect(6);
    // The ID is not known until the login, so the connection was admitted first. It gets a notice
    // of its own and is closed at that point.
    room_.Receive(6, "<EVE> /LOGIN");
    EXPECT_THAT(output_.Take(6), ElementsAre(std::string(NoticeText(Notice::IdBanned))));
    EXPECT_THAT(output_.closed, ElementsAre(kBob, kCarl, 6));
    EXPECT_FALSE(room_.IsLoggedIn(6));
    EXPECT_EQ(log_.back(), "banned #6 by line 2 of the ban file: id eve");

    // The new list replaces the old one whole, so an empty one lifts every ban.
    room_.SetBans(Bans(""));
    EXPECT_EQ(room_.Connect(7, "127.0.0.3"), std::nullopt) << "lifted";
}

TEST_F(ChatRoomTest, NewcomersSeeTheMessageOfTheDayAfterTheHistory) {
    room_.RestoreHistory(std::vector<std::string>{"<Ann> from before", "<Bob> the restart"});
    room_.SetMotd("Be kind.\r\nNo spam.");
    EXPECT_EQ(History(kCarl, "Carl"),
              "Start of History Buffer\r\n<Ann> from before\r\n<Bob> the restart\r\n"
              "End of History Buffer\r\nBe kind.\r\nNo spam.");
    // An empty message adds nothing, not even a line break after the history.
    room_.SetMotd("");
    EXPECT_EQ(History(kBob, "Dan"),
              "Start of History Buffer\r\n<Ann> from before\r\n<Bob> the restart\r\n"
              "End of History Buffer");
    // Only the two restored lines count. The logins and the message of the day shown since then
    // were not added.
    EXPECT_EQ(room_.ChatHistory().Added(), 2u);
}

}  // namespace
}  // namespace quippet::server
