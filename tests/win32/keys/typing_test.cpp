// Typing into InputPane while a line goes out: Enter and the next letters queued at
// once, as a fast typist types them.
#include <gtest/gtest.h>

#include <string>

#include "driver/keyboard.h"
#include "logged_in_test.h"

namespace quippet::chat_test {
namespace {

using driver::WaitUntil;

TEST_F(LoggedInTest, LettersTypedWhileALineGoesOutStayInInputPane) {
    ann.Type("hello");
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(driver::TypeKeys(Input(), {VK_RETURN, 'N', 'E', 'X', 'T'}));
    ASSERT_TRUE(ann.WaitForChat("<Ann> hello\r\n", mark)) << ann.ChatText();
    EXPECT_TRUE(WaitUntil([&] { return Input().Text().ends_with("next"); })) << Input().Text();
    EXPECT_EQ(ann.ChatText().substr(mark), "<Ann> hello\r\n") << "only the first line went out";
}

}  // namespace
}  // namespace quippet::chat_test
