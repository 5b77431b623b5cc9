// The download file on the real system: nobody else can open it while the
// utility holds it, a copy the utility lets go is gone, and an installed one
// takes the client's place whole, or leaves the client as it was.
#include <gtest/gtest.h>

#include <windows.h>

#include "driver/test_folder.h"
#include "win32/upgrade_qp/handle_download_file.h"

namespace quippet::upgrade_e2e {
namespace {

const std::string kProgram = "MZ the new client";
const std::string kInstalled = "MZ the installed client";

class DownloadFileTest : public ::testing::Test {
protected:
    DownloadFileTest() { folder.WriteFile("quippet.exe", kInstalled); }

    std::unique_ptr<DownloadFile> WrittenCopy() {
        StepResult created;
        auto file = win32::CreateHandleDownloadFile(download, created);
        EXPECT_TRUE(created.ok) << created.reason;
        if (file) {
            const StepResult written = file->Write(kProgram);
            EXPECT_TRUE(written.ok) << written.reason;
        }
        return file;
    }

    static bool OthersCanOpen(const std::string& path) {
        const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (other == INVALID_HANDLE_VALUE) {
            return false;
        }
        CloseHandle(other);
        return true;
    }

    driver::TestFolder folder;
    const std::string download = (folder / "quippet.upg").string();
    const std::string client = (folder / "quippet.exe").string();
};

TEST_F(DownloadFileTest, ACopyLetGoIsGoneAndNobodyElseOpensItMeanwhile) {
    auto file = WrittenCopy();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->ReadBack(), kProgram);
    EXPECT_FALSE(OthersCanOpen(download));
    file.reset();
    EXPECT_FALSE(folder.Exists("quippet.upg"));
    EXPECT_EQ(folder.ReadFile("quippet.exe"), kInstalled);
}

TEST_F(DownloadFileTest, AnInstalledCopyTakesTheClientsPlaceAndStays) {
    auto file = WrittenCopy();
    ASSERT_TRUE(file);
    const StepResult replaced = file->ReplaceTarget(client);
    EXPECT_TRUE(replaced.ok) << replaced.reason;
    file.reset();
    EXPECT_EQ(folder.ReadFile("quippet.exe"), kProgram);
    EXPECT_FALSE(folder.Exists("quippet.upg"));
}

TEST_F(DownloadFileTest, AClientThatCannotBeReplacedStaysAndTheCopyGoes) {
    // A running program holds its file without letting others delete it.
    const HANDLE running = CreateFileA(client.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(running, INVALID_HANDLE_VALUE);
    auto file = WrittenCopy();
    ASSERT_TRUE(file);
    const StepResult replaced = file->ReplaceTarget(client);
    EXPECT_FALSE(replaced.ok);
    EXPECT_TRUE(replaced.reason.starts_with("Cannot replace " + client + ": ")) << replaced.reason;
    file.reset();
    CloseHandle(running);
    EXPECT_EQ(folder.ReadFile("quippet.exe"), kInstalled);
    EXPECT_FALSE(folder.Exists("quippet.upg"));
}

}  // namespace
}  // namespace quippet::upgrade_e2e
