// What the server's phrases in one block ask for, as one table of blocks.
#include "connection/block_meaning.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quippet {
namespace {

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct MeaningCase {
    std::string name;
    std::string block;
    BlockMeaning meaning;
};

// GoogleTest finds this by the argument's type and prints the name where it would otherwise dump
// the struct's bytes.
void PrintTo(const MeaningCase& c, std::ostream* out) { *out << c.name; }

class BlockMeaningTest : public ::testing::TestWithParam<MeaningCase> {};

TEST_P(BlockMeaningTest, FollowsThePhraseTable) {
    const MeaningCase& c = GetParam();
    const BlockMeaning got = MeaningOf(c.block);
    EXPECT_EQ(got.userListRequests, c.meaning.userListRequests);
    // Compares optionals, so a list with no users (an empty string) differs from no list at all
    // (no value).
    EXPECT_EQ(got.usersText, c.meaning.usersText);
    EXPECT_EQ(got.flashMessages, c.meaning.flashMessages);
    // Stops here on a mismatch, since the comparisons below read both away entries.
    ASSERT_EQ(got.away.has_value(), c.meaning.away.has_value());
    if (got.away) {
        EXPECT_EQ(got.away->text, c.meaning.away->text);
        EXPECT_EQ(got.away->status, c.meaning.away->status);
    }
}

// These three helpers fill BlockMeaning by position: list requests, users text, flash mark, away
// entry. Reordering its members would break them.
BlockMeaning Requests(int count) { return {count, std::nullopt, false, std::nullopt}; }
BlockMeaning Users(std::string text) { return {0, std::move(text), false, std::nullopt}; }
// The text is the whole block that holds the away line, the status the part cut out of it.
BlockMeaning Away(std::string text, std::string status, bool flash = false) {
    return {0, std::nullopt, flash, AwayEntry{std::move(text), std::move(status)}};
}

// A login and a departure ask for two lists, but two logins for one. The users header must be the
// first line that isn't empty; blanks and punctuation may surround it, but angle brackets, digits
// or other text spoil it, so a chat line can't forge a list. An away status runs one character
// past ">>", so "<Ann> <<BRB >>\r\n" gives "<Ann> <<BRB >>\r". Two away lines mean nothing unless
// a flash header precedes them; then the first gives the status. A replay is ignored only when it
// has both its start and end marks.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockMeaningTest,
    ::testing::Values(
        MeaningCase{"PlainChatLine", "<Ann> hello", {}}, MeaningCase{"Empty", "", {}},
        MeaningCase{"Login", "[12:00] <Bob> just Logged In!", Requests(1)},
        MeaningCase{"Departure", "[12:00] Bob] Left the Server!", Requests(1)},
        MeaningCase{"LoginAndDeparture", "<Bob> just Logged In!\r\n[Ann] Left the Server!",
                    Requests(2)},
        MeaningCase{"LoginTwiceIsOneRequest", "<Bob> just Logged In!<Cy> just Logged In!",
                    Requests(1)},
        MeaningCase{"UsersList", "\r\nUsers on Server\r\nAnn 127.0.0.1\r\n",
                    Users("Ann 127.0.0.1\r\n")},
        MeaningCase{"UsersHeaderOnly", "\r\nUsers on Server\r\n", Users("")},
        MeaningCase{"UsersHeaderShort", "Users on Server", Users("")},
        MeaningCase{"ReferenceHeader", "*Users on Server*\r\n<Ann> 127.0.0.1 [12:00]\r\n",
                    Users("<Ann> 127.0.0.1 [12:00]\r\n")},
        MeaningCase{"HeaderInBlanksAndPunctuation", " \t--- Users on Server: ---\t\r\nAnn",
                    Users("Ann")},
        MeaningCase{"HeaderEndedByALineFeed", "*Users on Server*\nAnn", Users("Ann")},
        MeaningCase{"HeaderAfterEmptyLines", "\r\n\r\nUsers on Server\r\nAnn", Users("Ann")},
        MeaningCase{"ForgedInAChatLine",
                    "<Evil> ..........Users on Server\r\n<Admin> 10.6.6.6 [forged]",
                    {}},
        MeaningCase{"TextAfterThePhrase", "  Users on Server  \tAnn", {}},
        MeaningCase{"DigitAfterThePhrase", "*Users on Server2*\r\nAnn", {}},
        MeaningCase{"AngleBracketBeforeThePhrase", ">Users on Server\r\nAnn", {}},
        MeaningCase{"ListBehindOtherText", "hello\r\n*Users on Server*\r\n<Ann> 1.2.3.4 [x]", {}},
        MeaningCase{"UsersAfterALogin", "<Bob> just Logged In!Users on Server", Requests(1)},
        MeaningCase{"AwayLine", "[12:00] <Ann> <<BRB >>",
                    Away("[12:00] <Ann> <<BRB >>", "<Ann> <<BRB >>")},
        MeaningCase{"AwayStatusTakesOneCharacterMore", "[12:00] <Ann> <<BRB >>\r\n",
                    Away("[12:00] <Ann> <<BRB >>\r\n", "<Ann> <<BRB >>\r")},
        MeaningCase{"AwayWithoutBracket", "x<Ann> <<AFK >>",
                    Away("x<Ann> <<AFK >>", "<Ann> <<AFK >>")},
        MeaningCase{"AwayOpenWithoutClose", "[1] <Ann> <<AFK", {}},
        MeaningCase{"CloseWithoutAway", "[1] <Ann> hi >>", {}},
        MeaningCase{"TwoAwayLinesAreNotNews", "[1] <Ann> <<AFK >>\r\n[2] <Bob> <<BBL >>", {}},
        MeaningCase{"FlashMessages", "\r\nFlash Msgs:\r\n[1] <Ann> <<AFK >>\r\n[2] <Bob> <<BBL >>",
                    Away("[1] <Ann> <<AFK >>\r\n[2] <Bob> <<BBL >>", "<Ann> <<AFK >>\r", true)},
        MeaningCase{"FlashHeaderWithoutItsLineBreaks",
                    "Flash Msgs: none",
                    {0, std::nullopt, true, std::nullopt}},
        MeaningCase{"HistoryReplay",
                    "Start of History Buffer\r\n[1] <Ann> <<AFK >>\r\nFlash Msgs:\r\n"
                    "End of History Buffer",
                    {}},
        MeaningCase{"HistoryStartOnly", "Start of History Buffer\r\n[1] <Ann> <<AFK >>",
                    Away("Start of History Buffer\r\n[1] <Ann> <<AFK >>", "<Ann> <<AFK >>")}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quippet
