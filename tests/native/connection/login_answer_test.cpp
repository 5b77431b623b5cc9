// What a login's answer says, as one table: the server's announcement and
// refusals, and what other users can put in front of the client, which never
// refuses a login.
#include "connection/login_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/phrases.h"

namespace quippet {
namespace {

// Feeds a LoginAnswer the blocks read before and after a login goes out and checks the outcome it
// settles on. Sent marks the point from which blocks count and names the ID whose announcement is
// awaited. Two rules explain the table: an announcement may stand in any later block, but a
// refusal counts only at the start of the first one. Since other users' text can reach the client
// in any block, that second rule keeps a quoted refusal from being taken for the server's.
const std::string kBanned = "Refused: that ID is banned from this server. Connection closed.";
// The one refusal with an outcome of its own, IdTaken. Its text comes from the protocol's phrases,
// so the test follows any change there, while other refusals give Refused.
const std::string kTaken(protocol::kIdTakenRefusal);
const std::string kHistoryStart = "Start of History Buffer\r\n";
const std::string kHistoryEnd = "End of History Buffer\r\n";

// One login: the blocks on either side of the call to Sent, and the outcome after the last of
// them. Each string stands for one receive, so splitting a text over two strings tests a cut at
// that place.
struct Case {
    const char* name;
    std::vector<std::string> before;  // blocks read before the login went out
    std::vector<std::string> after;   // blocks read after it
    LoginOutcome outcome;
};

// GoogleTest finds this overload by the argument's type and names the row in its messages instead
// of dumping the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LoginAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(LoginAnswerTest, ReadsTheOutcomeItsRowSays) {
    LoginAnswer answer;
    for (const std::string& block : GetParam().before) {
        answer.Read(block);
    }
    // The ID is compared exactly, case included: for "Ann", the announcement of "<ann>" leaves the
    // outcome at NotLoggedIn.
    answer.Sent("Ann");
    for (const std::string& block : GetParam().after) {
        answer.Read(block);
    }
    EXPECT_EQ(answer.Outcome(), GetParam().outcome);
}

// In the row with the welcome cut before a quoted refusal, the second block begins with the
// refusal's own words, just as a real one would. It is passed over only because "<Bob> " came
// first, and the announcement further on in the same block still counts.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginAnswerTest,
    ::testing::Values(
        Case{"NothingYet", {}, {}, LoginOutcome::NotLoggedIn},
        Case{"TheWelcomeAnnouncesIt",
             {},
             {kHistoryStart + "<Bob> hi\r\n" + kHistoryEnd + "<Ann> just Logged In!"},
             LoginOutcome::LoggedIn},
        Case{"TheIdIsTaken", {}, {kTaken}, LoginOutcome::IdTaken},
        Case{"TheIdIsBanned", {}, {kBanned}, LoginOutcome::Refused},
        Case{"AnyOtherRefusal", {}, {"Refused: the server is full."}, LoginOutcome::Refused},
        Case{"ARefusalBeforeTheLoginAnswersNothing", {kBanned}, {}, LoginOutcome::NotLoggedIn},
        Case{
            "AnotherUsersLoginIsNotOurs", {}, {"<Bob> just Logged In!"}, LoginOutcome::NotLoggedIn},
        Case{"AnIdDifferingInCaseIsNotOurs",
             {},
             {"<ann> just Logged In!"},
             LoginOutcome::NotLoggedIn},
        Case{"TheAnnouncementAfterAnotherFirstBlock",
             {},
             {"Welcome to the room of the week.", "<Ann> just Logged In!"},
             LoginOutcome::LoggedIn},
        Case{"TheAddressIsBanned",
             {},
             {"Closed: you are banned from this server."},
             LoginOutcome::Refused},
        // What other users typed reaches the client behind "<" or "[".
        Case{
            "AnotherUsersLineQuotingARefusal", {}, {"<Bob> " + kBanned}, LoginOutcome::NotLoggedIn},
        Case{"AnAwayLineQuotingARefusal",
             {},
             {"[Bob] 3:04 PM <Bob> <<" + kTaken + ">>"},
             LoginOutcome::NotLoggedIn},
        Case{"TheHistoryQuotingARefusal",
             {},
             {kHistoryStart + "<Bob> " + kBanned + "\r\n" + kHistoryEnd + "<Ann> just Logged In!"},
             LoginOutcome::LoggedIn},
        // A receive may end anywhere: only the first block after the login
        // can refuse it.
        Case{"AWelcomeCutJustBeforeAQuotedRefusal",
             {},
             {kHistoryStart + "<Bob> ", kBanned + "\r\n" + kHistoryEnd + "<Ann> just Logged In!"},
             LoginOutcome::LoggedIn},
        Case{"ARefusalAfterTheAnnouncement",
             {},
             {"<Ann> just Logged In!", kBanned, kTaken},
             LoginOutcome::LoggedIn},
        Case{"ARefusalAfterAnotherFirstBlock",
             {},
             {"<Bob> hi", kBanned},
             LoginOutcome::NotLoggedIn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoginAnswerSentTest, ANewLoginForgetsTheLastOnesAnswer) {
    LoginAnswer answer;
    answer.Sent("Ann");
    answer.Read("<Ann> just Logged In!");
    answer.Sent("Ann");
    EXPECT_EQ(answer.Outcome(), LoginOutcome::NotLoggedIn);
    // The refusal is accepted although a block was read earlier on this object, so Sent must also
    // make the next block the first one again, besides clearing the outcome.
    answer.Read(kTaken);
    EXPECT_EQ(answer.Outcome(), LoginOutcome::IdTaken);
}

}  // namespace
}  // namespace quippet
