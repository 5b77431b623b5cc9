// Typing into InputPane with real keys: Enter and the next letters queued at once, as a
// fast typist types them; lines sent with Enter; empty lines; AltGr characters.
#include <gtest/gtest.h>

#include <string>

#include "chat/logged_in_test.h"
#include "driver/keyboard.h"

namespace quippet::chat_test {
namespace {

using driver::SendChord;
using driver::TypeKeys;
using driver::WaitUntil;

TEST_F(LoggedInTest, LettersTypedWhileALineGoesOutStayInInputPane) {
    ann.Type("hello");
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(TypeKeys(Input(), {VK_RETURN, 'N', 'E', 'X', 'T'}));
    ASSERT_TRUE(ann.WaitForChat("<Ann> hello\r\n", mark)) << ann.ChatText();
    EXPECT_TRUE(WaitUntil([&] { return Input().Text() == "next"; })) << Input().Text();
    EXPECT_EQ(ann.ChatText().substr(mark), "<Ann> hello\r\n") << "only the first line went out";
}

TEST_F(LoggedInTest, EachLineSentWithEnterArrivesWholeWithNoLineBreakBeforeIt) {
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(TypeKeys(Input(), {'F', 'I', 'R', 'S', 'T', VK_RETURN}));
    ASSERT_TRUE(ann.WaitForChat("<Ann> first\r\n", mark)) << ann.ChatText().substr(mark);
    ASSERT_TRUE(WaitUntil([&] { return ann[Control::SendButton].Enabled(); }));
    EXPECT_EQ(Input().Text(), "") << "Enter left nothing behind";
    ASSERT_TRUE(TypeKeys(Input(), {'S', 'E', 'C', 'O', 'N', 'D', VK_RETURN}));
    EXPECT_TRUE(ann.WaitForChat("<Ann> first\r\n<Ann> second\r\n", mark))
        << ann.ChatText().substr(mark);
}

// F8 adds a line break (as Alt+Enter does): three in a row are two empty lines.
TEST_F(LoggedInTest, EmptyLinesTypedInARowGoOutAsOneLineBreak) {
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(TypeKeys(Input(), {'O', 'N', 'E', VK_F8, VK_F8, VK_F8, 'T', 'W', 'O', VK_F8, VK_F8,
                                   VK_F8, VK_F8, 'T', 'H', 'R', 'E', 'E', VK_RETURN}));
    EXPECT_TRUE(ann.WaitForChat("<Ann> one\r\ntwo\r\nthree\r\n", mark))
        << ann.ChatText().substr(mark);
}

// AltGr is left Ctrl with right Alt: with Q or E it types a character on many layouts,
// and must not resend the last line or clear the conversation.
TEST_F(LoggedInTest, AltGrWithALetterRunsNoCommandAndKeepsTheTypedText) {
    ASSERT_TRUE(ann.Say("earlier"));
    ASSERT_TRUE(ann.WaitForChat("<Ann> earlier\r\n"));
    const std::string before = ann.ChatText();
    ann.Type("draft");
    ASSERT_TRUE(SendChord(Input(), {VK_LCONTROL, VK_RMENU, 'Q'}));
    ASSERT_TRUE(SendChord(Input(), {VK_LCONTROL, VK_RMENU, 'E'}));
    ASSERT_TRUE(TypeKeys(Input(), {VK_RETURN}));
    ASSERT_TRUE(ann.WaitForChat("<Ann> draft", before.size())) << ann.ChatText();
    EXPECT_TRUE(ann.ChatText().starts_with(before)) << "the conversation was not cleared";
    EXPECT_EQ(ann.ChatText().find("earlier", before.size()), std::string::npos)
        << "the last line was not sent again";
}

}  // namespace
}  // namespace quippet::chat_test
