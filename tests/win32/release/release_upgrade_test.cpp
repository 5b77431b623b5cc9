// The upgrade from one release to the next as the maker ships it: release N is
// installed, its upgrade utility asks a web server on loopback that serves the upgrade
// body of a later release, and installs it only when the maker signed it and it is not
// older; the installed programs' list then shows the version installed.
#include <gtest/gtest.h>

#include "driver/message_box.h"
#include "driver/test_folder.h"
#include "driver/wait.h"
#include "release/installed_release.h"
#include "upgrade/reply_server.h"
#include "upgrade/utility_under_test.h"
#include "window/controls.h"

namespace quippet::release_e2e {
namespace {

namespace fs = std::filesystem;
using upgrade_e2e::kCheckTimeout;

class ReleaseUpgradeTest : public testing::Test {
protected:
    void SetUp() override {
        RemoveEveryInstall();
        ASSERT_EQ(RunInstaller(Installer("N")), DWORD{0});
        installed_ = ReadWhole(Client());
    }
    void TearDown() override {
        EndProgramsTitled(kNormalTitle);
        RemoveEveryInstall();
    }

    static fs::path Client() { return DefaultInstallFolder() / "quippet.exe"; }

    // The shipped settings already name the release's upgrade host and the maker's
    // pins; only the port of the test's server is set.
    static void PointUtilityAt(std::uint16_t port,
                               const fs::path& folder = DefaultInstallFolder()) {
        const fs::path settings = folder / "upgrade_qp.cfg";
        std::string text = ReadWhole(settings);
        ASSERT_NE(text.find("\nUpgradeServerHost = 127.0.0.1\n"), std::string::npos) << text;
        const std::string shipped = "\nUpgradeServerPort = 80\n";
        const auto at = text.find(shipped);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, shipped.size(), "\nUpgradeServerPort = " + std::to_string(port) + "\n");
        WriteWhole(settings, text);
    }

    // The installed utility, asking a server that serves `served`, refuses it: its
    // message pane ends with `ending` (its lines flowed), the client stays, no copy is
    // left and the utility stays open.
    static void ExpectRefused(const std::string& served, const std::string& ending) {
        const std::string client = ReadWhole(Client());
        const upgrade_e2e::ReplyServer server(upgrade_e2e::HttpOk(served));
        PointUtilityAt(server.Port());
        upgrade_e2e::UtilityUnderTest utility(DefaultInstallFolder() / "upgrade_qp.exe");
        utility.ClickCheck();
        ASSERT_TRUE(driver::WaitUntil(
            [&] { return upgrade_e2e::Flowed(utility.MessageText()).ends_with(ending); },
            kCheckTimeout))
            << utility.MessageText();
        EXPECT_EQ(ReadWhole(Client()), client);
        EXPECT_FALSE(fs::exists(DefaultInstallFolder() / "quippet.upg"));
        EXPECT_TRUE(utility.Process().Running());
    }

    std::string installed_;
};

TEST_F(ReleaseUpgradeTest, MakersNextReleaseReplacesTheClientByteForByteAndStarts) {
    const std::string next = ReadWhole(ReleaseFolder("N1") / "quippet.txt");
    ASSERT_NE(next, installed_);
    const upgrade_e2e::ReplyServer server(upgrade_e2e::HttpOk(next));
    PointUtilityAt(server.Port());
    upgrade_e2e::UtilityUnderTest utility(DefaultInstallFolder() / "upgrade_qp.exe");
    utility.ClickCheck();

    const driver::Window box =
        driver::WaitForMessageBox(utility.Process().Id(), "UPGRADE_QP", kCheckTimeout);
    ASSERT_TRUE(box) << utility.MessageText();
    EXPECT_EQ(driver::MessageBoxText(box), "Quippet Upgrade Completed\r\nClick OK to run Quippet");
    EXPECT_EQ(ReadWhole(Client()), next);
    EXPECT_EQ(EntryValue("DisplayVersion"), RELEASE_N1);
    driver::AnswerMessageBox(box, IDOK);
    EXPECT_EQ(utility.Process().WaitForExit(), DWORD{0});
    const std::string title(kNormalTitle);
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            const HWND main = FindWindowA(nullptr, title.c_str());
            return main != nullptr && IsWindowVisible(main);
        },
        kCheckTimeout));
}

TEST_F(ReleaseUpgradeTest, AnotherSignersReleaseIsRefusedAndTheClientStays) {
    ExpectRefused(ReadWhole(ReleaseFolder("other") / "quippet.txt"),
                  "Download Failed The download is not signed by the maker of Quippet ");
}

TEST_F(ReleaseUpgradeTest, APortableCopysUpgradeLeavesTheInstallsEntryAsItWas) {
    const driver::TestFolder portable;
    for (const std::string& file : kShippedFiles) {
        fs::copy_file(ReleaseFolder("unpacked") / file, portable / file);
    }
    const std::string next = ReadWhole(ReleaseFolder("N1") / "quippet.txt");
    const upgrade_e2e::ReplyServer server(upgrade_e2e::HttpOk(next));
    PointUtilityAt(server.Port(), portable.Path());
    upgrade_e2e::UtilityUnderTest utility(portable / "upgrade_qp.exe");
    utility.ClickCheck();

    const driver::Window box =
        driver::WaitForMessageBox(utility.Process().Id(), "UPGRADE_QP", kCheckTimeout);
    ASSERT_TRUE(box) << utility.MessageText();
    EXPECT_EQ(driver::MessageBoxText(box), "Quippet Upgrade Completed\r\nClick OK to run Quippet");
    EXPECT_EQ(ReadWhole(portable / "quippet.exe"), next);
    EXPECT_EQ(ReadWhole(Client()), installed_);
    EXPECT_EQ(EntryValue("DisplayVersion"), RELEASE_N);
    utility.Process().Kill();
}

TEST_F(ReleaseUpgradeTest, TheMakersOlderReleaseIsRefusedOverANewerOne) {
    ASSERT_EQ(RunInstaller(Installer("N1")), DWORD{0});
    ExpectRefused(ReadWhole(ReleaseFolder("N") / "quippet.txt"),
                  "Upgrade Failed The download is version " RELEASE_N
                  ", older than the installed version " RELEASE_N1
                  " The installed Quippet is unchanged ");
    EXPECT_EQ(EntryValue("DisplayVersion"), RELEASE_N1);
}

}  // namespace
}  // namespace quippet::release_e2e
