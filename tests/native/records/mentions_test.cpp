// Which lines of a received block name the user, as one table of blocks.
#include "records/mentions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quippet {
namespace {

struct MentionCase {
    const char* name;
    // May hold several lines parted by CR LF; each is judged on its own.
    std::string block;
    std::vector<std::string> mentioning;  // the lines that mention Ann, whole
};

void PrintTo(const MentionCase& c, std::ostream* os) { *os << c.name; }

class MentionTest : public ::testing::TestWithParam<MentionCase> {};

TEST_P(MentionTest, FindsTheLinesThatNameTheUser) {
    const MentionCase& c = GetParam();
    std::vector<std::string> found;
    for (const Mention& m : MentionsIn(c.block, "Ann")) {
        // first and end are byte positions in the block, with end just past the line and before
        // its CR LF. In OneLineOfSeveral "<Cy> hi" and its CR LF take 9 bytes, so Bob's line runs
        // from 9 to 24.
        found.push_back(c.block.substr(m.first, m.end - m.first));
        // Holds for the whole table because each line expected in it is Bob's.
        EXPECT_EQ(m.sender, "Bob");
    }
    EXPECT_EQ(found, c.mentioning);
}

// Letter case is ignored both for the name and for recognising the user's own lines. A letter or
// an underscore beside the name makes it part of another word, while other marks do not. Replayed
// history is skipped up to its end line, or to the end of the block if that line never comes.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MentionTest,
    ::testing::Values(
        MentionCase{"AtTheStart", "<Bob> Ann, are you there?", {"<Bob> Ann, are you there?"}},
        MentionCase{"Inside", "<Bob> ask Ann about it", {"<Bob> ask Ann about it"}},
        MentionCase{"AtTheEnd", "<Bob> thanks Ann", {"<Bob> thanks Ann"}},
        MentionCase{"OtherCase", "<Bob> hi ANN", {"<Bob> hi ANN"}},
        MentionCase{"InsideAnotherWord", "<Bob> Annabel and Joanna", {}},
        MentionCase{"AfterAnUnderscore", "<Bob> my_ann", {}},
        MentionCase{"BetweenMarks", "<Bob> (@Ann!)", {"<Bob> (@Ann!)"}},
        MentionCase{"NoOneNamed", "<Bob> hello all", {}},
        MentionCase{"TheUsersOwnLine", "<Ann> this is Ann", {}},
        MentionCase{"TheUsersOwnLineInOtherCase", "<ann> Ann here", {}},
        MentionCase{"OnlyInTheSendersId", "<Annie> hello", {}},
        MentionCase{"LoginNotice", "<Ann> just Logged In!", {}},
        MentionCase{"Departure", "[Ann] Left the Server!", {}},
        MentionCase{"AwayLine", "[Bob] 3:04:05 PM <Bob> <<Ann?>>", {}},
        MentionCase{
            "OneLineOfSeveral", "<Cy> hi\r\n<Bob> Ann: look\r\n<Cy> bye", {"<Bob> Ann: look"}},
        MentionCase{"HistoryReplayed",
                    "Start of History Buffer\r\n<Bob> Ann, yesterday\r\nEnd of History "
                    "Buffer\r\n<Bob> Ann, today",
                    {"<Bob> Ann, today"}},
        MentionCase{"HistoryCutShort", "Start of History Buffer\r\n<Bob> Ann, yesterday", {}},
        MentionCase{"NotAChatLine", "Bob says Ann", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty text can be found at any position, so without its own rule it would match each chat
// line.
TEST(MentionsTest, AnEmptyIdNamesNoOne) { EXPECT_TRUE(MentionsIn("<Bob> anything", "").empty()); }

// The id begins with a letter but ends with a dot, so the word's edges have to be judged by the
// characters around the id and not by the id's own last character.
TEST(MentionsTest, AnIdOfMarksIsAWordOfItsOwn) {
    EXPECT_EQ(MentionsIn("<Bob> ok J.R.", "J.R.").size(), 1u);
}

}  // namespace
}  // namespace quippet
