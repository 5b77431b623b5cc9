// Windows ending the session: the client agrees, saves its settings as Close_Exit_Save
// does and ends.
#include <gtest/gtest.h>

#include <windows.h>

#include "chat/chat_client.h"
#include "driver/wait.h"

namespace quippet::chat_test {
namespace {

TEST(SessionEndTest, TheSettingsAreSavedWhenTheSessionEnds) {
    ChatClient ann;
    ann[Control::IdBox].SetText("Ann");
    const HWND main = ann.Main().Handle();

    DWORD_PTR agrees = 0;
    ASSERT_NE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000,
                                  &agrees),
              0);
    EXPECT_EQ(agrees, TRUE);
    // The client ends while it handles the message, so it is posted, not sent.
    ASSERT_TRUE(PostMessageA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF));
    ASSERT_EQ(ann.Process().WaitForExit(), DWORD{0});
    EXPECT_EQ(SettingsLine(ann.Folder().ReadFile(kSettingsFile), 2), "Ann");
}

TEST(SessionEndTest, ASessionEndCalledOffLeavesTheClientRunning) {
    ChatClient ann;
    const HWND main = ann.Main().Handle();
    ASSERT_TRUE(PostMessageA(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF));
    // Posted messages are handled in order: once the close box has hidden the window,
    // the session end that was called off has been handled too.
    ASSERT_TRUE(PostMessageA(main, WM_CLOSE, 0, 0));
    ASSERT_TRUE(driver::WaitUntil([&] { return !ann.Main().Visible(); }));
    EXPECT_TRUE(ann.Process().Running());
    EXPECT_FALSE(ann.Folder().Exists(kSettingsFile)) << "nothing was saved";
}

}  // namespace
}  // namespace quippet::chat_test
