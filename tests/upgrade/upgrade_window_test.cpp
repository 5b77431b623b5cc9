#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "upgrade/upgrade_utility.h"
#include "upgrade_fixture.h"

namespace quippet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Click = TestUpgradeFrontEnd::Click;

// Compared with the whole pane, so one more line at start-up fails the test as well.
const std::vector<std::string> kStartUpLines = {"Is Quippet currently running? If YES",
                                                "then, CLOSE Quippet BEFORE proceeding!",
                                                "Then click -Check for UPGRADE- button"};

TEST(UpgradeWindowTest, StartsUpBesideTheClientWithThreeLines) {
    TestUpgradeFrontEnd frontEnd;
    // The tests here only need the client to be present, so two bytes will do for its contents.
    frontEnd.files[kClient] = "MZ";
    EXPECT_EQ(frontEnd.Run(), 0);
    EXPECT_EQ(frontEnd.MessageLines(), kStartUpLines);
    EXPECT_TRUE(frontEnd.socketsStarted);
    EXPECT_TRUE(frontEnd.windowShown);
    EXPECT_TRUE(frontEnd.messagePaneFocused);
    EXPECT_THAT(frontEnd.statusTexts, IsEmpty());
    EXPECT_THAT(frontEnd.messageBoxes, IsEmpty());
    // The loop ended as a destroyed window ends it: sockets cleaned up.
    EXPECT_TRUE(frontEnd.socketsCleanedUp);
    EXPECT_THAT(frontEnd.startedPrograms, IsEmpty());
}

TEST(UpgradeWindowTest, WithoutTheClientShowsOnlyTheErrorBox) {
    TestUpgradeFrontEnd frontEnd;
    // A name that merely begins with the client's must not be taken for the client.
    frontEnd.files[kFolder + "QUIPPET.EXE.bak"] = "MZ";
    EXPECT_EQ(frontEnd.Run(), 0);
    EXPECT_THAT(frontEnd.messageBoxes,
                ElementsAre("Error! UPGRADE_QP.EXE MUST be in\r\nsame Folder with QUIPPET.EXE to "
                            "run!"));
    EXPECT_FALSE(frontEnd.windowShown);
    EXPECT_TRUE(frontEnd.messageText.empty());
    EXPECT_THAT(frontEnd.startedPrograms, IsEmpty());
}

struct FolderCase {
    const char* name;
    std::string commandLine;
    std::string client;         // where the client is looked for
    std::string clientCommand;  // how Close starts it
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class UpgradeFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UpgradeFolderTest, FindsAndRestartsTheClientInTheProgramFolder) {
    TestUpgradeFrontEnd frontEnd;
    frontEnd.commandLine = GetParam().commandLine;
    frontEnd.files[GetParam().client] = "MZ";
    // Posted before Run, so the click is already waiting when the loop starts.
    frontEnd.Post(Click::Close);
    EXPECT_EQ(frontEnd.Run(), 0);
    EXPECT_THAT(frontEnd.messageBoxes, IsEmpty());
    EXPECT_THAT(frontEnd.startedPrograms, ElementsAre(GetParam().clientCommand));
    // CloseUtility ends the process without cleaning up the sockets.
    EXPECT_FALSE(frontEnd.socketsCleanedUp);
}

// In the quoted case the leading blanks, the quotes and the argument "x" must all be left out of
// the folder, and the client's path is quoted again because it contains blanks. A bare name has no
// folder, so the client is looked for and started by its bare name too.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UpgradeFolderTest,
    ::testing::Values(FolderCase{"Plain", "C:\\Quippet\\upgrade_qp.exe", "C:\\Quippet\\quippet.exe",
                                 "C:\\Quippet\\quippet.exe"},
                      FolderCase{"QuotedWithSpaces",
                                 "  \"C:\\Program Files\\Quippet\\upgrade_qp.exe\" x",
                                 "C:\\Program Files\\Quippet\\quippet.exe",
                                 "\"C:\\Program Files\\Quippet\\quippet.exe\""},
                      FolderCase{"BareName", "upgrade_qp.exe", "quippet.exe", "quippet.exe"}),
    [](const auto& info) { return info.param.name; });

TEST(UpgradeWindowTest, CloseWithTheClientGoneJustEnds) {
    TestUpgradeFrontEnd frontEnd;
    frontEnd.files[kClient] = "MZ";
    // The client has to be there at start-up, or only the error box would appear. It is therefore
    // removed by a posted action that runs before the click on Close.
    frontEnd.Post([&] { frontEnd.files.erase(kClient); });
    frontEnd.Post(Click::Close);
    EXPECT_EQ(frontEnd.Run(), 0);
    EXPECT_THAT(frontEnd.startedPrograms, IsEmpty());
}

TEST(UpgradeWindowTest, AppendMessageAddsAtTheEndWhateverTheSelection) {
    TestUpgradeFrontEnd frontEnd;
    UpgradeUtility utility(frontEnd);
    frontEnd.messageText = "typed by the user\r\nmore";
    frontEnd.SetMessageSelection(0, 5);
    utility.AppendMessage("next");
    EXPECT_EQ(frontEnd.messageText, "typed by the user\r\nmorenext\r\n");
    EXPECT_TRUE(frontEnd.messagePaneFocused);
}

}  // namespace
}  // namespace quippet::testing
