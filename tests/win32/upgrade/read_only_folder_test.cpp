// A folder where nothing can be written: the new client cannot be put beside
// the old one, so nothing is installed and the user is told why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "driver/message_box.h"
#include "upgrade/reply_server.h"
#include "upgrade/utility_under_test.h"

namespace quippet::upgrade_e2e {
namespace {

// The Windows name of a Linux path: Wine's drive Z: is the root.
std::filesystem::path WindowsPath(std::string linuxPath) {
    for (char& c : linuxPath) {
        c = c == '/' ? '\\' : c;
    }
    return "Z:" + linuxPath;
}

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UpgradeReadOnlyFolderTest, NothingIsInstalledAndTheUserIsToldWhy) {
    const char* folderVariable = std::getenv("QUIPPET_READ_ONLY_FOLDER");
    const char* portVariable = std::getenv("QUIPPET_READ_ONLY_PORT");
    if (folderVariable == nullptr || portVariable == nullptr) {
        GTEST_SKIP() << "needs the read-only folder that read_only_folder.sh mounts";
    }
    const std::filesystem::path folder = WindowsPath(folderVariable);
    const std::string installed = ReadWhole(folder / "quippet.exe");
    ASSERT_FALSE(installed.empty());

    const ReplyServer server(HttpOk(Fixture("maker-signed.exe")),
                             static_cast<std::uint16_t>(std::atoi(portVariable)));
    UtilityUnderTest utility(folder / "upgrade_qp.exe");
    utility.ClickCheck();
    // The utility breaks its own longer lines to fit its pane.
    ASSERT_TRUE(driver::WaitUntil(
        [&] {
            return Flowed(utility.MessageText()).ends_with("The installed Quippet is unchanged ");
        },
        kCheckTimeout))
        << utility.MessageText();

    const std::string download = (folder / "quippet.upg").string();
    const std::string text = utility.MessageText();
    EXPECT_NE(Flowed(text).find("Version Check Succesful Upgrade Failed Cannot create " + download +
                                ": "),
              std::string::npos)
        << text;
    EXPECT_EQ(ReadWhole(folder / "quippet.exe"), installed);
    EXPECT_FALSE(std::filesystem::exists(folder / "quippet.upg"));
    EXPECT_TRUE(driver::TopLevelWindows(utility.Process().Id(), "#32770").empty());

    utility.ClickClose();
    EXPECT_EQ(utility.Process().WaitForExit(), 0u);
}

}  // namespace
}  // namespace quippet::upgrade_e2e
