// Reading back while the chat goes on: a block that arrives leaves the user's
// view, selection and focus where they were, and the log shown with Ctrl+J
// costs the conversation no line.
#include <functional>
#include <string>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Delivers chat to a connected client and checks that the pane grows without disturbing the
// reader. The pane limit is set to the smallest allowed, so old lines must be dropped after little
// text. One group puts the user in some situation, delivers a line and compares; the other fills
// the pane almost to its limit, shows a log several times larger with Ctrl+J, and follows how the
// pane may exceed its limit and later returns to it.
constexpr std::size_t kBound = kSmallestChatPaneLimit;

class ReadingTest : public ConnectedTest {
protected:
    void BeforeStartUp() override {
        // Written before start-up so that the client already runs with the small limit when the
        // first text arrives.
        PutFile("quippet.cfg", "ChatPaneLimit = " + std::to_string(kBound) + "\r\n");
    }
    void SetUp() override {
        ConnectedTest::SetUp();
        fe.Click(Control::LoginButton);
        WaitOutTheSend();
        for (int line = 1; line <= 20; ++line) {
            // These lines go straight into the pane and not over the connection, which gives the
            // tests a known text to scroll and select in. The limit is passed here as well.
            fe.AppendText(Control::ChatPane, "<Ann> earlier line " + std::to_string(line) + "\r\n",
                          {}, kBound);
        }
    }
};

// What the user is doing when a block arrives.
struct UserCase {
    const char* name;
    std::function<void(TestFrontEnd&)> doing;
    std::function<void(TestFrontEnd&)> expectAfter;
};

// Lets a failing test name its case instead of printing the raw bytes of the struct.
void PrintTo(const UserCase& c, std::ostream* os) { *os << c.name; }

class ArrivalTest : public ReadingTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(ArrivalTest, LeavesTheUserWhereTheyWere) {
    GetParam().doing(fe);
    Deliver("<Bob> a new line");
    // Checked for every user: the line must be added even when the view does not move to it.
    EXPECT_TRUE(Pane(Control::ChatPane).ends_with("<Bob> a new line\r\n"));
    GetParam().expectAfter(fe);
}

INSTANTIATE_TEST_SUITE_P(
    Users, ArrivalTest,
    ::testing::Values(
        UserCase{"AtTheEnd", [](TestFrontEnd&) {},
                 [](TestFrontEnd& fe) {
                     EXPECT_TRUE(fe.State(Control::ChatPane).viewAtEnd) << "the view follows";
                     EXPECT_TRUE(fe.HasFocus(Control::InputPane));
                 }},
        UserCase{"ScrolledBack",
                 [](TestFrontEnd& fe) {
                     fe.ScrollUp(Control::ChatPane);
                     fe.Focus(Control::ChatPane);
                 },
                 [](TestFrontEnd& fe) {
                     EXPECT_FALSE(fe.State(Control::ChatPane).viewAtEnd) << "not thrown down";
                     EXPECT_TRUE(fe.HasFocus(Control::ChatPane));
                 }},
        UserCase{"TextSelected",
                 [](TestFrontEnd& fe) {
                     fe.Focus(Control::ChatPane);
                     // "<Ann> " takes six characters and "earlier line" twelve, so 6 to 18 selects
                     // those words in the first line.
                     fe.SetSelection(Control::ChatPane, 6, 18);
                 },
                 [](TestFrontEnd& fe) {
                     EXPECT_EQ(fe.SelectedText(Control::ChatPane), "earlier line");
                     EXPECT_TRUE(fe.HasFocus(Control::ChatPane));
                 }},
        UserCase{"TypingAnAwayText", [](TestFrontEnd& fe) { fe.Focus(Control::AwayBox); },
                 [](TestFrontEnd& fe) { EXPECT_TRUE(fe.HasFocus(Control::AwayBox)); }},
        UserCase{"WorkingInAnotherProgram",
                 [](TestFrontEnd& fe) {
                     // With no focus and no window in front, a client that restored focus to a
                     // pane would take the keyboard from the other program.
                     fe.focus.reset();
                     fe.inFront.reset();
                 },
                 [](TestFrontEnd& fe) {
                     EXPECT_FALSE(fe.focus.has_value()) << "that program keeps the keyboard";
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadingTest, TheDropOfOldLinesKeepsTheSelectionOnItsText) {
    fe.Focus(Control::ChatPane);
    const auto at = static_cast<long>(fe.State(Control::ChatPane).text.find("earlier line 20"));
    fe.SetSelection(Control::ChatPane, at, at + 15);
    while (Pane(Control::ChatPane).find("earlier line 1\r\n") != std::string::npos) {
        Deliver("<Bob> " + std::string(290, 'x'));
    }
    ASSERT_LE(fe.TextLength(Control::ChatPane), kBound);
    EXPECT_EQ(fe.SelectedText(Control::ChatPane), "earlier line 20");
}

// A log larger than the bound, with a conversation at the bound.
class ChatLogBesideTheChatTest : public ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        std::string log;
        while (log.size() < 3 * kBound) {
            log += "12/21/2011 3:04:05 PM <Old> a line of an older chat\r\n\r\n";
        }
        PutFile("QUIPPETLOG.TXT", log);
        // Stops with fewer than about 600 characters free. A block adds roughly 250, so the last
        // one still fits below the limit and nothing has been dropped when the conversation is
        // recorded.
        while (fe.TextLength(Control::ChatPane) + 600 < kBound) {
            Deliver("<Bob> " + std::string(240, 'y'));
        }
        conversation = Pane(Control::ChatPane);
    }

    std::string conversation;
};

TEST_F(ChatLogBesideTheChatTest, KeepsEveryLineOfTheConversationAndUndoTakesTheLogBack) {
    fe.PressCtrlKey(Control::InputPane, Key::J);
    const std::string shown = Pane(Control::ChatPane);
    EXPECT_TRUE(shown.starts_with(conversation)) << "no line of the conversation dropped";
    EXPECT_NE(shown.find("[QUIPPETLOG.TXT holds "), std::string::npos);

    // Ctrl+J was pressed in InputPane, so the focus is moved to ChatPane before Undo is chosen.
    // The log must have gone in as one edit, since a single Undo has to remove all of it.
    fe.Focus(Control::ChatPane);
    fe.ChooseMenuItem(MenuItem::Undo);
    EXPECT_EQ(Pane(Control::ChatPane), conversation);
}

TEST_F(ChatLogBesideTheChatTest, TheLinesThatComeNextDropNoLineOfTheConversation) {
    fe.PressCtrlKey(Control::InputPane, Key::J);
    // The pane is already past its limit because of the log; a drop at the next line would take
    // the conversation's oldest lines first.
    for (int line = 0; line < 5; ++line) {
        Deliver("<Bob> after the log " + std::to_string(line));
    }
    EXPECT_TRUE(Pane(Control::ChatPane).starts_with(conversation));
}

TEST_F(ChatLogBesideTheChatTest, AfterAnUndoTheNextLineKeepsThePaneWithinItsBound) {
    fe.PressCtrlKey(Control::InputPane, Key::J);
    fe.Focus(Control::ChatPane);
    fe.ChooseMenuItem(MenuItem::Undo);
    // After the Undo at most about 600 characters are free, and three blocks bring nearly 1500.
    // The room granted for the log must be gone again, or the pane would stay above its limit.
    for (int block = 0; block < 3; ++block) {
        Deliver("<Bob> " + std::string(490, 'z'));
    }
    EXPECT_LE(fe.TextLength(Control::ChatPane), kBound);
}

TEST_F(ChatLogBesideTheChatTest, ALongerConversationIsBoundedAgainOnceItOutgrowsTheBound) {
    fe.PressCtrlKey(Control::InputPane, Key::J);
    const std::size_t withLog = fe.TextLength(Control::ChatPane);
    for (int block = 0; block < 30; ++block) {
        Deliver("<Bob> " + std::string(490, 'w'));
    }
    EXPECT_LE(fe.TextLength(Control::ChatPane), kBound) << "a drop came due";
    // Shows that the pane really was over its limit with the log in it; otherwise the check before
    // it would prove no return to the limit.
    EXPECT_GT(withLog, kBound);
}

}  // namespace
}  // namespace quippet::testing
