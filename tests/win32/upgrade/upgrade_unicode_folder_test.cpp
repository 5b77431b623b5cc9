// The utility installed in a folder whose name no single-byte code page holds,
// Greek, Cyrillic and Japanese together: Close starts the client there, and a
// check downloads, installs and starts the new client there.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>

#include "driver/message_box.h"
#include "driver/test_folder.h"
#include "driver/wait.h"
#include "upgrade/reply_server.h"
#include "upgrade/utility_under_test.h"
#include "win32/common/utf16_text.h"

namespace quippet::upgrade_e2e {
namespace {

namespace fs = std::filesystem;

std::string Utf8Of(const fs::path& path) { return win32::Utf8(path.wstring()); }

void WriteWhole(const fs::path& file, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are on file before the
    // next step.
    std::ofstream(file, std::ios::binary) << bytes;
}

// A file that does not exist reads as empty, so the log can be polled before the first client has
// made it.
std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the utility twice in one folder, first to close it and then to upgrade. Both clients append
// to the same started.log, so the second expected text is the first with a line added.
TEST(UpgradeUnicodeFolderTest, TheUtilityRunsUpgradesAndStartsTheClientInAnyFolder) {
    // What a code page cannot hold is what the wide calls must carry.
    ASSERT_EQ(GetACP(), 1252u) << "the test runs with LANG=C.UTF-8";
    const driver::TestFolder base;
    // A char8_t literal is read as UTF-8 whatever the code page is.
    const fs::path folder = base.Path() / fs::path(u8"Δοκιμή Тест 試験");
    fs::create_directory(folder);
    fs::copy_file(driver::BuildOutputFolder() / "upgrade_qp.exe", folder / "upgrade_qp.exe");
    WriteWhole(folder / "quippet.exe", BuiltFile(kInstalled));
    const std::string program = Fixture("maker-signed.exe");
    const ReplyServer server(HttpOk(program));
    WriteWhole(folder / "upgrade_qp.cfg", "UpgradeServerHost = 127.0.0.1\r\nUpgradeServerPort = " +
                                              std::to_string(server.Port()) +
                                              "\r\nSignerPin = " + MakerPin() + "\r\n");
    const auto started = [&] { return ReadWhole(folder / "started.log"); };

    {
        // The block ends this utility before the second one is started from the same file.
        UtilityUnderTest utility(folder / "upgrade_qp.exe");
        utility.ClickClose();
        EXPECT_EQ(utility.Process().WaitForExit(), 0u);
    }
    const std::string closed = "build-1 \"" + Utf8Of(folder / "quippet.exe") + "\"\r\n";
    // The first start must be logged before the check begins, or the order of the two lines would
    // be left to chance.
    ASSERT_TRUE(driver::WaitUntil([&] { return started() == closed; })) << started();

    UtilityUnderTest utility(folder / "upgrade_qp.exe");
    utility.ClickCheck();
    const driver::Window box =
        driver::WaitForMessageBox(utility.Process().Id(), "UPGRADE_QP", kCheckTimeout);
    ASSERT_TRUE(box) << utility.MessageText();
    EXPECT_EQ(driver::MessageBoxText(box), "Quippet Upgrade Completed\r\nClick OK to run Quippet");
    EXPECT_EQ(ReadWhole(folder / "quippet.exe"), program);
    EXPECT_FALSE(fs::exists(folder / "quippet.upg"));
    driver::AnswerMessageBox(box, IDOK);
    EXPECT_EQ(utility.Process().WaitForExit(), 0u);
    // Close starts quippet.exe, the upgrade QUIPPET.exe, and the comparison minds the case. The
    // change from build-1 to build-2 shows that the new copy ran.
    const std::string upgraded = closed + "build-2 \"" + Utf8Of(folder / "QUIPPET.exe") + "\"\r\n";
    EXPECT_TRUE(driver::WaitUntil([&] { return started() == upgraded; })) << started();
}

}  // namespace
}  // namespace quippet::upgrade_e2e
