// "Check for Upgrade" against servers on a slow link, side by side: one that pauses
// for seconds past the tenth second and then sends the rest is waited for, one that
// falls silent for good fails after the idle time. A program of its own, as its
// servers take twenty seconds.
#include <gtest/gtest.h>

#include <chrono>

#include "driver/message_box.h"
#include "driver/wait.h"
#include "upgrade/reply_server.h"
#include "upgrade/utility_under_test.h"

namespace quippet::upgrade_e2e {
namespace {

using namespace std::chrono_literals;

TEST(UpgradeSlowLinkTest, SlowServerInstallsTheMakersClientAndASilentOneFailsAfterTheIdleTime) {
    const std::string program = Fixture("maker-signed.exe");
    const std::string reply = HttpOk(program);
    const std::size_t third = reply.size() / 3;
    // The receive phase starts a second after the request; its tenth second ends
    // 10.5 s to 11.5 s after it, as the start second is rounded.
    const ReplyServer slow({{0ms, reply.substr(0, third)},
                            {13s, reply.substr(third, third)},
                            {17s, reply.substr(2 * third)}},
                           false);
    const ReplyServer silent({{0ms, reply.substr(0, third)}, {9s, reply.substr(third, 1000)}},
                             false);
    const UtilityFolder slowFolder(BuiltFile(kInstalled), slow.Port());
    const UtilityFolder silentFolder(BuiltFile(kInstalled), silent.Port(), MakerPin(),
                                     "DownloadIdleSeconds = 3\r\n");
    UtilityUnderTest slowUtility(slowFolder);
    UtilityUnderTest silentUtility(silentFolder);
    slowUtility.ClickCheck();
    silentUtility.ClickCheck();

    const driver::Window box =
        driver::WaitForMessageBox(slowUtility.Process().Id(), "UPGRADE_QP", kCheckTimeout);
    ASSERT_TRUE(box) << slowUtility.MessageText();
    EXPECT_EQ(driver::MessageBoxText(box), "Quippet Upgrade Completed\r\nClick OK to run Quippet");
    EXPECT_EQ(slowFolder.Folder().ReadFile("quippet.exe"), program);
    // The count-down reached 0 before the last pieces came.
    EXPECT_TRUE(InOrderWithin(
        {"Waiting on Server: Timeout in 0 seconds.", "Bytes Recv " + std::to_string(reply.size())},
        slowUtility.StatusTexts()));
    driver::AnswerMessageBox(box, IDOK);
    EXPECT_EQ(slowUtility.Process().WaitForExit(), 0u);

    ASSERT_TRUE(silentUtility.WaitForLastLines(
        {"Download Failed", "The server sent nothing for 3 seconds"}))
        << silentUtility.MessageText();
    EXPECT_TRUE(Shown(silentUtility.StatusTexts(), "Waiting on Server: Timeout in 0 seconds."));
    EXPECT_EQ(silentFolder.Folder().ReadFile("quippet.exe"), BuiltFile(kInstalled));
    EXPECT_FALSE(silentFolder.Folder().Exists("quippet.upg"));
    EXPECT_TRUE(driver::TopLevelWindows(silentUtility.Process().Id(), "#32770").empty());
    silentUtility.ClickClose();
    EXPECT_EQ(silentUtility.Process().WaitForExit(), 0u);
}

}  // namespace
}  // namespace quippet::upgrade_e2e
