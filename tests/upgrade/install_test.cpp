// How a new program is put in place when a step on disk fails: the
// installed client stays whole and the user is told why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "upgrade_fixture.h"

namespace quippet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct FailureCase {
    const char* name;
    std::function<void(TestUpgradeFrontEnd&)> fail;
    std::string reason;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class InstallFailureTest : public UpgradeFixture,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallFailureTest, LeavesTheClientWholeAndSaysWhy) {
    frontEnd.makerSignedPrograms.insert(kNewProgram);
    server.Answer(HttpOk(kNewProgram));
    GetParam().fail(frontEnd);
    EXPECT_EQ(CheckOnce(), 0);

    const auto lines = frontEnd.MessageLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
                ElementsAre("Version Check Succesful", "Upgrade Failed", GetParam().reason,
                            "The installed Quippet is unchanged"));
    EXPECT_EQ(frontEnd.files[kClient], kInstalledProgram);
    EXPECT_FALSE(frontEnd.files.contains(kDownload));
    EXPECT_THAT(frontEnd.messageBoxes, IsEmpty());
    EXPECT_THAT(frontEnd.startedPrograms, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InstallFailureTest,
    ::testing::Values(
        FailureCase{"FolderWriteProtected",
                    [](TestUpgradeFrontEnd& f) {
                        f.createDownloadFailure =
                            "Cannot create C:\\Quippet\\quippet.upg: Access denied.";
                    },
                    "Cannot create C:\\Quippet\\quippet.upg: Access denied."},
        FailureCase{"DiskFull",
                    [](TestUpgradeFrontEnd& f) {
                        f.writeFailure = "Cannot write C:\\Quippet\\quippet.upg: Disk full.";
                    },
                    "Cannot write C:\\Quippet\\quippet.upg: Disk full."},
        FailureCase{"CopyOnDiskDiffers", [](TestUpgradeFrontEnd& f) { f.readBackAltered = true; },
                    "C:\\Quippet\\quippet.upg does not hold the download as it arrived"},
        FailureCase{"ClientStillRunning",
                    [](TestUpgradeFrontEnd& f) {
                        f.replaceFailure =
                            "Cannot replace C:\\Quippet\\quippet.exe: Access denied.";
                    },
                    "Cannot replace C:\\Quippet\\quippet.exe: Access denied."}),
    [](const auto& info) { return info.param.name; });

TEST_F(UpgradeFixture, SameProgramNeedsNoWritableClient) {
    // Nothing is replaced when the server has the installed program, so a
    // client that cannot be replaced does not matter.
    frontEnd.replaceFailure = "Cannot replace C:\\Quippet\\quippet.exe: Access denied.";
    server.Answer(HttpOk(kInstalledProgram));
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_THAT(frontEnd.messageBoxes,
                ElementsAre("Your version is the most recent!\r\nClick OK to run Quippet"));
}

TEST_F(UpgradeFixture, MissingClientIsReplacedByTheSignedDownload) {
    // The client's file vanished after start-up: an absent file reads as
    // empty, so any signed download differs from it and is installed.
    frontEnd.makerSignedPrograms.insert(kNewProgram);
    server.Answer(HttpOk(kNewProgram));
    frontEnd.Post([&] { frontEnd.files.erase(kClient); });
    EXPECT_EQ(CheckOnce(), 0);
    EXPECT_EQ(frontEnd.files[kClient], kNewProgram);
}

}  // namespace
}  // namespace quippet::testing
