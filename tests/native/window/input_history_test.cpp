// Up and Down in InputPane walk through the lines the user sent, back to the
// draft; the history itself keeps the newest lines.
#include "window/input_history.h"

#include <string>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

class InputHistoryTest : public LoggedInTest {
protected:
    void SendTyped(const std::string& text) {
        Type(text);
        fe.PressKey(Control::InputPane, Key::Enter);
        ASSERT_EQ(Sent(), "<Visitor> " + text);
        WaitOutTheSend();
    }
    // Presses Up or Down in InputPane; true when the pane was kept from it.
    bool Press(Key key) {
        const bool kept = fe.KeyDown(Control::InputPane, key);
        fe.KeyUp(Control::InputPane, key);
        return kept;
    }
    std::string Input() { return Pane(Control::InputPane); }
};

TEST_F(InputHistoryTest, UpGoesBackPastTheOldestNoFurtherAndDownComesBackToTheDraft) {
    SendTyped("one");
    SendTyped("two");
    SendTyped("three");
    Type("half typed");
    ASSERT_TRUE(Press(Key::Up));
    EXPECT_EQ(Input(), "three");
    EXPECT_EQ(fe.State(Control::InputPane).selStart, 5) << "the caret goes to the end";
    Press(Key::Up);
    Press(Key::Up);
    EXPECT_EQ(Input(), "one");
    EXPECT_FALSE(Press(Key::Up)) << "nothing older: the pane has the key";
    EXPECT_EQ(Input(), "one");
    Press(Key::Down);
    Press(Key::Down);
    EXPECT_EQ(Input(), "three");
    ASSERT_TRUE(Press(Key::Down));
    EXPECT_EQ(Input(), "half typed");
    EXPECT_FALSE(Press(Key::Down));
    EXPECT_EQ(Input(), "half typed");
}

TEST_F(InputHistoryTest, ARecalledLineEditedAndSentIsTheNewest) {
    SendTyped("hello");
    Press(Key::Up);
    Type(Input() + " all");
    fe.PressKey(Control::InputPane, Key::Enter);
    EXPECT_EQ(Sent(), "<Visitor> hello all");
    WaitOutTheSend();
    Press(Key::Up);
    EXPECT_EQ(Input(), "hello all");
    Press(Key::Up);
    EXPECT_EQ(Input(), "hello");
}

// The login, Ctrl+L's "/users" and Ctrl+Q's resend are the client's, not
// lines the user typed; Ctrl+U still brings back the last line sent.
TEST_F(InputHistoryTest, KeepsOnlyTheLinesTheUserTyped) {
    SendTyped("/me waves");
    fe.PressCtrlKey(Control::InputPane, Key::L);
    EXPECT_EQ(Sent(), "<Visitor> /users");
    WaitOutTheSend();
    fe.PressCtrlKey(Control::InputPane, Key::Q);
    EXPECT_EQ(Sent(), "<Visitor> /users");
    WaitOutTheSend();
    ASSERT_TRUE(Press(Key::Up));
    EXPECT_EQ(Input(), "/me waves");
    EXPECT_FALSE(Press(Key::Up));
    EXPECT_EQ(LastLine(), "/users");
}

// Up and Down move through the lines of a text of several lines first.
TEST_F(InputHistoryTest, InsideATextOfSeveralLinesTheKeysMoveTheCaret) {
    SendTyped("earlier");
    Type("first\r\nsecond");
    fe.SetSelection(Control::InputPane, 9, 9);
    EXPECT_FALSE(Press(Key::Up));
    fe.SetSelection(Control::InputPane, 2, 2);
    EXPECT_FALSE(Press(Key::Down));
    EXPECT_EQ(Input(), "first\r\nsecond");
    EXPECT_TRUE(Press(Key::Up));
    EXPECT_EQ(Input(), "earlier");
    EXPECT_TRUE(Press(Key::Down));
    EXPECT_EQ(Input(), "first\r\nsecond") << "the draft of two lines comes back whole";
}

TEST_F(InputHistoryTest, ShiftUpSelectsAndCtrlUpScrollsAsTheyDid) {
    SendTyped("earlier");
    Type("draft");
    for (const Modifiers held : {Modifiers{false, true, false}, Modifiers{true, false, false}}) {
        fe.held = held;
        EXPECT_FALSE(fe.KeyDown(Control::InputPane, Key::Up));
        fe.held = {};
        EXPECT_EQ(Input(), "draft");
    }
}

TEST(InputHistory, KeepsTheNewestHundredLinesAndARepeatOnce) {
    InputHistory history;
    for (int i = 0; i <= 100; ++i) {
        history.Add("line " + std::to_string(i));
    }
    history.Add("line 100");
    std::string oldest;
    for (auto line = history.Step(-1, "draft"); line; line = history.Step(-1, *line)) {
        oldest = *line;
    }
    EXPECT_EQ(oldest, "line 1");
    int steps = 0;
    while (history.Step(1, "")) {
        ++steps;
    }
    EXPECT_EQ(steps, 100) << "99 newer lines, then the draft";
}

}  // namespace
}  // namespace quippet::testing
