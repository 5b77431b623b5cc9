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
    std::string block;
    // In the order they stand in the block and without their line ends; empty when no line should
    // be found.
    std::vector<std::string> mentioning;  // the lines that mention Ann, whole
};

void PrintTo(const MentionCase& c, std::ostream* os) { *os << c.name; }

class MentionTest : public ::testing::TestWithParam<MentionCase> {};

TEST_P(MentionTest, FindsTheLinesThatNameTheUser) {
    const MentionCase& c = GetParam();
    std::vector<std::string> found;
    // The user is Ann in the whole table, so a case varies only the block.
    for (const Mention& m : MentionsIn(c.block, "Ann")) {
        // The bounds are byte offsets into the block with the end left out, so their difference is
        // the length.
        found.push_back(c.block.substr(m.first, m.end - m.first));
        // Checked for each line found, so a case that expects a mention must have Bob as its
        // sender.
        EXPECT_EQ(m.sender, "Bob");
    }
    EXPECT_EQ(found, c.mentioning);
}

// A letter or an underscore next to the name makes it part of a longer word, while marks such as @
// and ! do not. A line counts only if it starts with a sender in angle brackets who is not the
// user. Replayed history is skipped up to its end line, or to the end of the block when that line
// is missing.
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

// An ID of another script, in the text as shown (UTF-8): compared as characters, case
// ignored.
struct ScriptCase {
    const char* name;
    std::string id;
    std::string text;
    // Whether the text names the ID; the test puts the text into a single line from Bob.
    bool names;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptMentionTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptMentionTest, ComparesCharactersCaseIgnored) {
    const ScriptCase& c = GetParam();
    // One line gives at most one mention, so the count alone tells whether the ID was found.
    EXPECT_EQ(MentionsIn("<Bob> " + c.text, c.id).size(), c.names ? 1u : 0u);
}

// The Greek ID ends in the final sigma, but a capital sigma normally lowers to the other small
// form, so lowering both sides would not make them equal. A Cyrillic letter after Ann continues
// the word, while Chinese characters and emoji do not. The emoji's literal is split because the A
// of Ann would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptMentionTest,
    ::testing::Values(
        // Zoë, zoË
        ScriptCase{"LatinAccentInOtherCase", "Zo\xC3\xAB", "hi zo\xC3\x8B!", true},
        // Δημήτρης, ΔΗΜΉΤΡΗΣ
        ScriptCase{"GreekInCapitals",
                   "\xCE\x94\xCE\xB7\xCE\xBC\xCE\xAE\xCF\x84\xCF\x81\xCE\xB7\xCF\x82",
                   "\xCE\x94\xCE\x97\xCE\x9C\xCE\x89\xCE\xA4\xCE\xA1\xCE\x97\xCE\xA3, "
                   "\xCE\xB5\xCE\xB4\xCF\x8E;",
                   true},
        // Иван, привет ИВАН
        ScriptCase{
            "CyrillicInCapitals", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",
            "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\x98\xD0\x92\xD0\x90\xD0\x9D",
            true},
        // Иван inside Иванов
        ScriptCase{"CyrillicInsideAWord", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",
                   "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2", false},
        // Ann followed by a Cyrillic а
        ScriptCase{"LatinBeforeACyrillicLetter", "Ann", "Ann\xD0\xB0", false},
        // Ann你好: no spaces between Chinese words
        ScriptCase{"BesideChinese", "Ann", "Ann\xE4\xBD\xA0\xE5\xA5\xBD", true},
        ScriptCase{"BesideAnEmoji", "Ann",
                   "\xF0\x9F\x98\x80"
                   "Ann",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side of MentionsIn: the lines it leaves out as the user's own.
TEST(MentionsTest, OwnLinesAreTheUsersChatLinesOutsideAHistory) {
    // Six kinds of line: the user's own in two spellings, another's that names the user, the
    // history's two markers around an old line, and a sender whose ID merely starts with the
    // user's.
    const std::string_view block =
        "<Visitor> hi\r\n<Bob> Visitor?\r\n<VISITOR> me again\r\n"
        "Start of History Buffer\r\n<Visitor> old\r\nEnd of History Buffer\r\n<Visitorx> no";
    const std::vector<Mention> own = OwnLinesIn(block, "Visitor");
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(block.substr(own[0].first, own[0].end - own[0].first), "<Visitor> hi");
    EXPECT_EQ(block.substr(own[1].first, own[1].end - own[1].first), "<VISITOR> me again");
    // Only Bob's question counts here. The user's own lines, the replayed one and the longer
    // sender ID are left out of the mentions.
    EXPECT_EQ(MentionsIn(block, "Visitor").size(), 1u);
    // An empty ID owns no lines, just as it is named by none in the test below.
    EXPECT_TRUE(OwnLinesIn(block, "").empty());
}

TEST(MentionsTest, AnEmptyIdNamesNoOne) { EXPECT_TRUE(MentionsIn("<Bob> anything", "").empty()); }

TEST(MentionsTest, AnIdOfMarksIsAWordOfItsOwn) {
    // The ID ends in a dot, so a search that expects a letter at the edge of a word would miss it,
    // here at the very end of the text.
    EXPECT_EQ(MentionsIn("<Bob> ok J.R.", "J.R.").size(), 1u);
}

}  // namespace
}  // namespace quippet
