#include "server/chat_room.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using namespace std::string_literals;

const std::string kEmptyHistory = "Start of History Buffer\r\nEnd of History Buffer";

struct RecordingOutput : RoomOutput {
    void Send(ConnectionId to, const SharedText& text) override { received[to].push_back(*text); }
    void Close(ConnectionId connection) override { closed.insert(connection); }

    // What has reached the connection since the last call.
    std::vector<std::string> Take(ConnectionId connection) {
        return std::exchange(received[connection], {});
    }

    std::map<ConnectionId, std::vector<std::string>> received;
    std::set<ConnectionId> closed;
};

class ChatRoomTest : public ::testing::Test {
protected:
    static constexpr ConnectionId kAnn = 1;
    static constexpr ConnectionId kBob = 2;
    static constexpr ConnectionId kCarl = 3;

    void Connect(ConnectionId connection) {
        room_.Connect(connection, "127.0.0." + std::to_string(connection));
    }

    // Connects and logs in, then forgets what the login sent anyone.
    void Join(ConnectionId connection, const std::string& id) {
        Connect(connection);
        room_.Receive(connection, "<" + id + "> /LOGIN");
        ASSERT_TRUE(room_.IsLoggedIn(connection));
        output_.received.clear();
    }

    std::string History(ConnectionId newcomer, const std::string& id) {
        Connect(newcomer);
        room_.Receive(newcomer, "<" + id + "> /LOGIN");
        return output_.Take(newcomer).at(0);
    }

    RecordingOutput output_;
    std::vector<std::string> log_;
    ChatRoom room_{output_, [this](std::string_view line) { log_.emplace_back(line); }, 100,
                   [] { return "2024-05-01 09:00:00"s; }};
};

TEST_F(ChatRoomTest, LoginSendsTheHistoryThenAnnouncesTheNewUserToEveryone) {
    Connect(kAnn);
    room_.Receive(kAnn, "<Ann> /LOGIN");
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(kEmptyHistory, "<Ann> just Logged In!"));

    Connect(kBob);
    EXPECT_FALSE(room_.IsLoggedIn(kBob));
    room_.Receive(kBob, "<Bob> /LOGIN");
    EXPECT_TRUE(room_.IsLoggedIn(kBob));
    EXPECT_THAT(output_.Take(kBob), ElementsAre(kEmptyHistory, "<Bob> just Logged In!"));
    EXPECT_THAT(output_.Take(kAnn), ElementsAre("<Bob> just Logged In!"));
    EXPECT_THAT(log_, ElementsAre("login #1 <Ann>", "login #2 <Bob>"));
    EXPECT_EQ(room_.Label(kBob), "#2 <Bob>");
}

TEST_F(ChatRoomTest, BeforeTheLoginNothingButTheLoginIsTaken) {
    Join(kAnn, "Ann");
    Connect(kBob);
    for (const std::string message :
         {"<Bob> hello", "<Bob> /users", "<Bob> /away", "*/*71", "12:00 <Bob> <<BRB >>"}) {
        room_.Receive(kBob, message);
        EXPECT_THAT(output_.Take(kBob), ElementsAre(std::string(NoticeText(Notice::NotLoggedIn))))
            << message;
    }
    room_.Receive(kBob, "<Bob> \0"s);
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre(std::string(NoticeText(Notice::ControlCharacters))));
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
    EXPECT_THAT(output_.closed, IsEmpty());
    EXPECT_EQ(log_.back(), "refused #2: control characters");

    room_.Receive(kBob, "<Bob> /LOGIN");
    EXPECT_TRUE(room_.IsLoggedIn(kBob));
}

struct RefusedLogin {
    std::string message;
    Notice notice;
};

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
    room_.Disconnect(kBob);
    EXPECT_THAT(output_.Take(kAnn), IsEmpty()) << "who never logged in does not leave";
}

INSTANTIATE_TEST_SUITE_P(Logins, RefusedLoginTest,
                         ::testing::Values(RefusedLogin{"<Ann> /LOGIN", Notice::IdTaken},
                                           RefusedLogin{"<> /LOGIN", Notice::BadId},
                                           RefusedLogin{"<ABCDEFGHIJKLMNOP> /LOGIN", Notice::BadId},
                                           RefusedLogin{"<a\tb> /LOGIN", Notice::BadId}));

TEST_F(ChatRoomTest, AChatLineGoesUnchangedToEveryoneAndIntoTheHistory) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    const std::string line = "<Ann> hello\r\nthere";
    room_.Receive(kAnn, line);
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(line));
    EXPECT_THAT(output_.Take(kBob), ElementsAre(line));
    EXPECT_EQ(History(kCarl, "Carl"),
              "Start of History Buffer\r\n" + line + "\r\nEnd of History Buffer");
}

TEST_F(ChatRoomTest, NobodySpeaksUnderAnotherUsersId) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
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

TEST_F(ChatRoomTest, AwayLinesAreRelayedAndTheLatestOfEachUserIsListed) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Receive(kAnn, "12:00:00 <Ann> <<BRB >>");
    room_.Receive(kBob, "12:01:00 <Bob> <<AFK >>");
    room_.Receive(kAnn, "12:02:00 <Ann> <<Back>>");
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre("[Ann] 12:00:00 <Ann> <<BRB >>", "[Bob] 12:01:00 <Bob> <<AFK >>",
                            "[Ann] 12:02:00 <Ann> <<Back>>"));
    EXPECT_EQ(output_.Take(kAnn).size(), 3u);

    room_.Receive(kBob, "<Bob> /away");
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre("\r\nFlash Msgs:\r\n[Bob] 12:01:00 <Bob> <<AFK >>\r\n"
                            "[Ann] 12:02:00 <Ann> <<Back>>\r\n"));

    room_.Disconnect(kAnn);
    room_.Receive(kBob, "<Bob> /away");
    EXPECT_THAT(output_.Take(kBob),
                ElementsAre("[Ann] Left the Server!",
                            "\r\nFlash Msgs:\r\n[Bob] 12:01:00 <Bob> <<AFK >>\r\n"));
    EXPECT_EQ(History(kCarl, "Carl"), kEmptyHistory) << "away lines are no chat history";
}

TEST_F(ChatRoomTest, AnAwayLineTooLongToRelayIsRefused) {
    Join(kAnn, "Ann");
    const std::string tail = " <Ann> <<BRB >>";
    const std::string line = std::string(kMaxTextBytes - tail.size(), '1') + tail;
    room_.Receive(kAnn, line);
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(std::string(NoticeText(Notice::TooLong))));
}

TEST_F(ChatRoomTest, ADepartureIsAnnouncedToTheOthersAndFreesTheId) {
    Join(kAnn, "Ann");
    Join(kBob, "Bob");
    room_.Disconnect(kAnn);
    EXPECT_THAT(output_.Take(kBob), ElementsAre("[Ann] Left the Server!"));
    EXPECT_THAT(output_.Take(kAnn), IsEmpty());
    room_.Disconnect(kAnn);
    EXPECT_THAT(output_.Take(kBob), IsEmpty()) << "a second disconnect changes nothing";
    EXPECT_FALSE(room_.IsLoggedIn(kAnn));
    EXPECT_EQ(room_.ConnectionCount(), 1u);

    room_.Receive(kAnn, "<Ann> still here?");
    EXPECT_THAT(output_.Take(kBob), IsEmpty()) << "a gone connection is not heard";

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
    room_.Receive(kAnn, "<Ann> and now?");
    EXPECT_THAT(output_.Take(kBob), ElementsAre("<Ann> and now?"));
}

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
    room_.Receive(kAnn, message.substr(0, oneRead));
    room_.Receive(kAnn, message.substr(oneRead));
    EXPECT_THAT(output_.Take(kAnn), ElementsAre(std::string(NoticeText(Notice::TooLong)),
                                                std::string(NoticeText(Notice::NotUnderstood))));
    room_.Receive(kAnn, "<Ann> next");
    EXPECT_THAT(output_.Take(kBob), ElementsAre("<Ann> next"));
}

}  // namespace
}  // namespace quippet::server
