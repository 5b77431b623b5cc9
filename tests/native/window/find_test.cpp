// Finding in the conversation: the Find dialog, F3 and Shift+F3, forward and
// back, case, the wrap past either end and a text that is not there.
#include "window/find_text.h"

#include <string>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Pane positions count a line break as one: "Ann: hello" and its break take
// 11, so Bob's "Hello" is at 16 to 21.
constexpr std::string_view kConversation = "Ann: hello\r\nBob: Hello there\r\nCid: bye, hello\r\n";

// Loads the same three-line conversation before each test, so the positions the tests expect can
// be counted from kConversation.
class FindTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.SetText(Control::ChatPane, kConversation);
    }
    // Shift is read from the held modifiers, not from the key, so it is set before F3 goes down
    // and cleared afterwards; left set, it would turn the next plain F3 round.
    void PressF3(bool shift = false, Control in = Control::InputPane) {
        fe.held.shift = shift;
        EXPECT_TRUE(fe.KeyDown(in, Key::F3)) << "the control must not see F3";
        fe.KeyUp(in, Key::F3);
        fe.held.shift = false;
    }
    PaneRange Selected() { return fe.Selection(Control::ChatPane); }
};

// With nothing searched for yet, F3 opens the dialog; after a search it steps through the matches
// at 5, 16 and 38 without opening a second one.
TEST_F(FindTest, F3OpensTheDialogAndThenFindsTheNextMatchCaseIgnored) {
    PressF3(false, Control::IdBox);
    ASSERT_TRUE(fe.findDialog.has_value());
    EXPECT_EQ(*fe.findDialog, FindRequest{});
    fe.FindNext({"hello", true, false});
    EXPECT_EQ(Selected(), (PaneRange{5, 10}));
    PressF3();
    EXPECT_EQ(Selected(), (PaneRange{16, 21}));
    EXPECT_EQ(fe.SelectedText(Control::ChatPane), "Hello");
    PressF3();
    // The third line starts at 28 (11, plus the 16 characters of Bob's line and its break), and
    // "Cid: bye, " takes 10 more, hence 38.
    EXPECT_EQ(Selected(), (PaneRange{38, 43}));
    // Kept to prove that the wrap message comes from the next press and was not already showing.
    const std::string before = Status();
    EXPECT_EQ(fe.findDialogsShown, 1);
    PressF3();
    EXPECT_EQ(Selected(), (PaneRange{5, 10}));
    EXPECT_EQ(Status(), "Passed the end of the conversation, found from the top");
    EXPECT_NE(before, Status());
}

// The first search selects 5 to 10. No match ends before 5, so going back wraps to the last one at
// 38; the next press finds 16 without a wrap.
TEST_F(FindTest, ShiftF3FindsThePreviousAndWrapsToTheEnd) {
    fe.FindNext({"hello", true, false});
    PressF3(true);
    EXPECT_EQ(Selected(), (PaneRange{38, 43}));
    EXPECT_EQ(Status(), "Passed the top of the conversation, found from the end");
    PressF3(true);
    EXPECT_EQ(Selected(), (PaneRange{16, 21}));
}

TEST_F(FindTest, TheDialogsUpSearchesBackFromTheSelection) {
    // A caret at 30 lies between the matches at 16 and 38, so the direction alone decides which is
    // found.
    fe.SetSelection(Control::ChatPane, 30, 30);
    fe.FindNext({"hello", false, false});
    EXPECT_EQ(Selected(), (PaneRange{16, 21}));
}

// Only Bob's line has the capital H. The second search starts behind it, wraps, and lands on the
// same match.
TEST_F(FindTest, MatchCaseFindsOnlyTheSameLetters) {
    fe.FindNext({"Hello", true, true});
    EXPECT_EQ(Selected(), (PaneRange{16, 21}));
    fe.FindNext({"Hello", true, true});
    EXPECT_EQ(Selected(), (PaneRange{16, 21})) << "the only one, found again past the end";
    EXPECT_EQ(Status(), "Passed the end of the conversation, found from the top");
}

TEST_F(FindTest, ATextThatIsNotThereIsSaidSoAndTheSelectionStays) {
    // A selection no search would make, so a failed search that moved it would show.
    fe.SetSelection(Control::ChatPane, 2, 4);
    fe.FindNext({"goodbye", true, false});
    EXPECT_EQ(Status(), "Cannot find \"goodbye\"");
    EXPECT_EQ(Selected(), (PaneRange{2, 4}));
}

// The search outlives the dialog: its text, direction and case setting are offered again.
TEST_F(FindTest, AClosedDialogOpensAgainWithTheLastSearch) {
    fe.FindNext({"bye", false, true});
    fe.CloseFindDialog();
    PressF3();
    ASSERT_TRUE(fe.findDialog.has_value());
    EXPECT_EQ(*fe.findDialog, (FindRequest{"bye", false, true}));
}

TEST_F(FindTest, ShiftF3WithNothingToFindOpensTheDialog) {
    PressF3(true);
    EXPECT_TRUE(fe.findDialog.has_value());
}

struct FindCase {
    const char* name;
    std::string_view text;
    std::string_view what;
    std::size_t from;
    bool down;
    bool matchCase;
    // Byte offsets, the end one past the last byte of the match; nothing when there is no match
    // that way.
    std::optional<TextSpan> found;
};

// GoogleTest finds this by overload and prints the case's name in place of the struct's raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindInTextTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindInTextTest, FindsTheNearestMatchThatWay) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindInText(c.text, c.what, c.from, c.down, c.matchCase), c.found);
}

// Going down, a match must start at or after the starting point; going up, it must end at or
// before it. From 4, the match at 3 to 5 in "ab ab" ends too late, so 0 to 2 is found. The
// function itself does not wrap: up from 0 finds nothing. In the Cyrillic case the first word
// takes bytes 0 to 6 and a blank follows, so the search from 1 finds the second word at 7 to 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindInTextTest,
    ::testing::Values(
        FindCase{"DownFromTheStart", "ab ab", "ab", 0, true, true, TextSpan{0, 2}},
        FindCase{"DownFromInsideAMatch", "ab ab", "ab", 1, true, true, TextSpan{3, 5}},
        FindCase{"UpEndsAtTheStartingPoint", "ab ab", "ab", 5, false, true, TextSpan{3, 5}},
        FindCase{"UpPassesAMatchThatEndsLater", "ab ab", "ab", 4, false, true, TextSpan{0, 2}},
        FindCase{"UpFromTheStart", "ab ab", "ab", 0, false, true, std::nullopt},
        FindCase{"CaseMatched", "Ab aB", "aB", 0, true, true, TextSpan{3, 5}},
        FindCase{"CaseIgnored", "Ab aB", "aB", 0, true, false, TextSpan{0, 2}},
        // Bytes of UTF-8: Cyrillic letters take two each.
        FindCase{"CyrillicCaseIgnored", "\xD0\x9F\xD1\x80\xD0\xB8 \xD0\xBF\xD1\x80\xD0\xB8",
                 "\xD0\x9F\xD0\xA0\xD0\x98", 1, true, false, TextSpan{7, 13}},
        FindCase{"GreekUp", "\xCE\xB1\xCE\xB2 \xCE\x91\xCE\x92", "\xCE\xB1\xCE\xB2", 9, false,
                 false, TextSpan{5, 9}},
        FindCase{"Empty", "text", "", 0, true, false, std::nullopt},
        FindCase{"LongerThanTheText", "ab", "abc", 0, true, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class CueTest : public ClientTest {};

TEST_F(CueTest, InputPaneSaysWhatItWaitsForUntilTheLogin) {
    EXPECT_FALSE(fe.IsEnabled(Control::InputPane));
    EXPECT_EQ(fe.ShownCue(Control::InputPane), "Connect and log in to chat");
    // The pane is enabled directly, without a login, so the cue is shown to follow the enabled
    // state.
    fe.Enable(Control::InputPane, true);
    EXPECT_EQ(fe.ShownCue(Control::InputPane), "");
}

}  // namespace
}  // namespace quippet::testing
