// Starting the upgrade utility from the client.
#include <ostream>
#include <string>

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Compared as a whole, so the line break inside the message has to stay a CR LF pair.
constexpr std::string_view kMissing =
    "Error! UPGRADE_QP.EXE Missing or MUST be\r\nin same Folder with QUIPPET.EXE to run!";

class UpgradeTest : public ClientTest {
protected:
    std::string Utility() const { return InProgramFolder("upgrade_qp.exe"); }
    std::string Settings() const { return InProgramFolder("QuippetC1.cfg"); }
};

TEST_F(UpgradeTest, PresentUtilityIsStartedQuotedThenTheClientSavesAndEnds) {
    // The utility is put in place after start-up, so the click has to look for it at that moment.
    fe.files[TestFrontEnd::Key(Utility())] = "MZ";
    fe.SetText(Control::IdBox, "Ann");
    try {
        fe.Click(Control::UpgradeButton);
        FAIL() << "the client did not end";
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    ASSERT_EQ(fe.startedPrograms.size(), 1u);
    EXPECT_EQ(fe.startedPrograms[0].first, "\"C:\\Program Files\\quippet\\upgrade_qp.exe\"")
        << "quoted, as the folder holds a space";
    EXPECT_EQ(fe.startedPrograms[0].second, "") << "the client's own working folder";
    const std::optional<std::string> saved = fe.File(Settings());
    ASSERT_TRUE(saved) << "the settings are saved";
    // Takes the first two lines of the file, the address and the ID. Ann was typed just before the
    // click, so her name shows that the save came after it.
    EXPECT_EQ(saved->substr(0, saved->find("\r\n", saved->find("\r\n") + 2)),
              fe.Text(Control::IpBox) + "\r\nAnn");
    EXPECT_TRUE(fe.messageBoxes.empty());
}

struct MissingCase {
    const char* name;
    // Prepares the fake disk before the click. It is given the full path at which the utility is
    // expected, so a case can put something else there.
    std::function<void(TestFrontEnd&, const std::string& utility)> arrange;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MissingUtilityTest : public UpgradeTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingUtilityTest, ShowsTheMessageAndGoesOn) {
    GetParam().arrange(fe, Utility());
    fe.Click(Control::UpgradeButton);
    ASSERT_EQ(fe.messageBoxes.size(), 1u);
    const MessageBoxCall& box = fe.messageBoxes[0];
    EXPECT_EQ(box.owner, Control::MainWindow);
    EXPECT_EQ(box.text, kMissing);
    EXPECT_EQ(box.caption, "quippet");
    EXPECT_EQ(box.kind, MessageBoxKind::Ok);
    EXPECT_TRUE(fe.startedPrograms.empty());
    // No file at all may exist here: a save before the check for the utility would leave one
    // behind.
    EXPECT_FALSE(fe.File(Settings())) << "the client goes on without saving";
}

// A folder with the utility's name must not pass for the program, and a copy in the root of the
// drive must not be picked up. The last argument turns the names into test names, so they must be
// unique and hold letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingUtilityTest,
    ::testing::Values(MissingCase{"NoFile", [](TestFrontEnd&, const std::string&) {}},
                      MissingCase{"FolderOfThatName",
                                  [](TestFrontEnd& fe, const std::string& utility) {
                                      fe.folders.insert(TestFrontEnd::Key(utility));
                                  }},
                      MissingCase{"OnlyInAnotherFolder",
                                  [](TestFrontEnd& fe, const std::string&) {
                                      fe.files[TestFrontEnd::Key("C:\\upgrade_qp.exe")] = "MZ";
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

class BareNameUpgradeTest : public ClientTest {
protected:
    void SetUp() override {
        // Must come before the base class's SetUp, so that the command line is already in place
        // when the set-up runs.
        fe.commandLine = "quippet.exe";
        ClientTest::SetUp();
    }
};

TEST_F(BareNameUpgradeTest, StartedByBareNameLooksInTheCurrentFolder) {
    fe.files[TestFrontEnd::Key("upgrade_qp.exe")] = "MZ";
    EXPECT_THROW(fe.Click(Control::UpgradeButton), ProcessExit);
    ASSERT_EQ(fe.startedPrograms.size(), 1u);
    // With no folder in the command line the name stays bare, but it is quoted all the same.
    EXPECT_EQ(fe.startedPrograms[0].first, "\"upgrade_qp.exe\"");
}

}  // namespace
}  // namespace quippet::testing
