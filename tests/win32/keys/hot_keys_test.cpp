// The hot keys typed into the panes of the real client: the hot-key window, clearing
// the conversation, Enter in ChatPane, Alt+Enter and F8 in InputPane.
#include <gtest/gtest.h>

#include <string>

#include "chat/logged_in_test.h"
#include "driver/keyboard.h"

namespace quippet::chat_test {
namespace {

using driver::SendChord;
using driver::WaitUntil;

// Needs no server and no login. The twenty-two lines are seventeen Ctrl keys, a line with a single
// space, and four other keys.
TEST(HotKeysWindowTest, CtrlHShowsTheTwentyTwoLines) {
    ChatClient ann;
    ASSERT_TRUE(SendChord(ann[Control::ChatPane], {VK_CONTROL, 'H'}));
    ASSERT_TRUE(WaitUntil([&] { return ann[Control::HotKeysWindow].Visible(); }));
    EXPECT_EQ(ann[Control::HotKeysText].Text(),
              "CTRL+B   Select BG Color\r\nCTRL+E   Clear Chat\r\nCTRL+F   Select Font\r\n"
              "CTRL+H   ShowHotkeys\r\nCTRL+J   Show Log\r\nCTRL+K   Close Program\r\n"
              "CTRL+L   List Users\r\nCTRL+M   Minimize\r\nCTRL+N   Save Settings\r\n"
              "CTRL+O  Tog UsersW Font\r\nCTRL+P   Toggle PopUp\r\nCTRL+Q   ReSend Last\r\n"
              "CTRL+R   Print Chat\r\nCTRL+S   Send Message\r\nCTRL+T   Toggle OnTop\r\n"
              "CTRL+U   Recover Last\r\nCTRL+W   Toggle MI Mode\r\n \r\n"
              "F1      Toggle Time Stamp\r\nF8      Insert a CRLF\r\n"
              "Alt+Enter  Insert a CRLF\r\nEnter Key   Send Message\r\n");
}

TEST_F(LoggedInTest, CtrlEInInputPaneClearsChatPaneOnly) {
    ann.Type("draft");
    ASSERT_TRUE(SendChord(Input(), {VK_CONTROL, 'E'}));
    // Waiting for the empty pane first makes sure the key has taken effect before InputPane is
    // looked at.
    EXPECT_TRUE(ann.WaitForText(Control::ChatPane, "")) << ann.ChatText();
    EXPECT_EQ(Input().Text(), "draft") << "the key reached InputPane as a letter";
}

TEST_F(LoggedInTest, EnterInChatPaneSendsWithoutALineBreakInTheConversation) {
    ann.Type("hello");
    const std::string before = ann.ChatText();
    ASSERT_TRUE(SendChord(ann[Control::ChatPane], {VK_RETURN}));
    // Searches from the old length on, so an earlier line with the same words can't satisfy the
    // wait.
    ASSERT_TRUE(ann.WaitForChat("<Ann> hello", before.size())) << ann.ChatText();
    const std::string after = ann.ChatText();
    EXPECT_EQ(after.substr(0, before.size()), before);
    // The new line has to begin right at the old end: a line break put in by Enter would come
    // first and shift "<Ann>".
    EXPECT_EQ(after.substr(before.size(), 5), "<Ann>") << after.substr(before.size());
}

// The caret in the middle of the text: the line break still goes to the end.
TEST_F(LoggedInTest, AltEnterAndF8AddALineBreakAtTheEnd) {
    ann.Type("one two");
    // Puts the caret between "on" and "e". A break inserted there would give "on\r\ne two" and not
    // the text expected below.
    Input().Select(2, 2);
    ASSERT_TRUE(SendChord(Input(), {VK_MENU, VK_RETURN}));
    EXPECT_TRUE(ann.WaitForText(Control::InputPane, "one two\r\n")) << Input().Text();
    // Moves the caret away from the end again; otherwise F8 could pass by inserting at the caret.
    Input().Select(1, 1);
    ASSERT_TRUE(SendChord(Input(), {VK_F8}));
    EXPECT_TRUE(ann.WaitForText(Control::InputPane, "one two\r\n\r\n")) << Input().Text();
}

}  // namespace
}  // namespace quippet::chat_test
