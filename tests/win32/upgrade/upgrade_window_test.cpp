// The utility's window as the user meets it, its refusal to run away from
// the client, and the ways out that start the client again.
#include <gtest/gtest.h>

#include "driver/hints.h"
#include "driver/message_box.h"
#include "upgrade/reply_server.h"
#include "upgrade/utility_under_test.h"
#include "win32/upgrade_qp/upgrade_window_ids.h"

namespace quippet::upgrade_e2e {
namespace {

namespace ids = upgrade_window;

// Writes "build-1" at the start of its log lines, which the tests below look for.
const std::string kStandIn = "stand_in_client_1.exe";

TEST(UpgradeWindowTest, ShowsItsWindowBesideTheClient) {
    const UtilityFolder folder(BuiltFile(kStandIn), 80);
    UtilityUnderTest utility(folder);
    const driver::Window& window = utility.Window();

    EXPECT_EQ(window.Text(), "Quippet Upgrade Utility V1.2");
    // 240 x 150, its corner where a 480 x 320 window is centred on the screen.
    const Rect place = window.Place();
    EXPECT_EQ(place.width, 240);
    EXPECT_EQ(place.height, 150);
    EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - 480) / 2);
    EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - 320) / 2);
    const LONG style = GetWindowLongA(window.Handle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_MAXIMIZE), 0);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_NE(GetWindowLongA(window.Handle(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);

    struct ButtonCase {
        int id;
        const char* text;
        Rect place;
        const char* hint;
    };
    for (const ButtonCase& button :
         {ButtonCase{ids::kCheckButtonId,
                     "Check for Upgrade",
                     {10, 10, 100, 20},
                     "Check for latest version"},
          ButtonCase{ids::kCloseButtonId, "Close", {120, 10, 100, 20}, "Exit Program"}}) {
        const driver::Window control = utility.Control(button.id);
        ASSERT_TRUE(control) << button.text;
        EXPECT_EQ(control.ClassName(), "Button");
        EXPECT_EQ(control.Text(), button.text);
        EXPECT_EQ(control.Place(), button.place) << button.text;
        EXPECT_NE(GetWindowLongA(control.Handle(), GWL_STYLE) & WS_TABSTOP, 0);
        EXPECT_EQ(driver::HintOf(control), button.hint);
    }

    const driver::Window pane = utility.Control(ids::kMessagePaneId);
    const Rect client = window.ClientArea();
    EXPECT_EQ(pane.ClassName(), "RichEdit20W");
    EXPECT_EQ(pane.Place(), (Rect{0, 40, client.width, client.height - 60}));
    EXPECT_EQ(utility.MessageText(),
              "Is Quippet currently running? If YES\r\n"
              "then, CLOSE Quippet BEFORE proceeding!\r\n"
              "Then click -Check for UPGRADE- button\r\n");
    EXPECT_EQ(driver::HintOf(pane), std::nullopt);

    const driver::Window bar = utility.Control(ids::kStatusBarId);
    EXPECT_EQ(bar.ClassName(), "msctls_statusbar32");
    EXPECT_EQ(bar.Text(), "");
    EXPECT_EQ(driver::HintOf(bar), "Program alerts will appear in the Status Bar");
    EXPECT_EQ(bar.Place().top + bar.Place().height, client.height);
}

// Starts the program directly, since UtilityUnderTest throws when the start-up lines do not
// appear, and here they must not.
TEST(UpgradeWindowTest, WithoutTheClientShowsOnlyTheErrorBox) {
    const UtilityFolder folder(std::nullopt, 80);
    auto program = driver::Program::Start(folder.Utility());
    const driver::Window box = driver::WaitForMessageBox(program.Id(), "UPGRADE_QP");
    ASSERT_TRUE(box);
    EXPECT_EQ(driver::MessageBoxText(box),
              "Error! UPGRADE_QP.EXE MUST be in\r\nsame Folder with QUIPPET.EXE to run!");
    // Looked at while the box is open, as the process ends once it is answered.
    EXPECT_FALSE(driver::FindWindowOf(program.Id(), upgrade_window::kTitle).Visible());
    driver::AnswerMessageBox(box, IDOK);
    EXPECT_EQ(program.WaitForExit(), 0u);
}

struct WayOut {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    void (*leave)(const UtilityUnderTest&);
};

class UpgradeWayOutTest : public ::testing::TestWithParam<WayOut> {};

// Runs once for each WayOut; both must end in exit code 0 and exactly one start of the client.
TEST_P(UpgradeWayOutTest, StartsTheClientAgainAndEnds) {
    const UtilityFolder folder(BuiltFile(kStandIn), 80);
    UtilityUnderTest utility(folder);
    GetParam().leave(utility);
    EXPECT_EQ(utility.Process().WaitForExit(), 0u);
    ASSERT_TRUE(driver::WaitUntil([&] { return !folder.ClientStarts().empty(); }));
    const std::string client = (folder.Folder() / "quippet.exe").string();
    EXPECT_EQ(folder.ClientStarts(), std::vector<std::string>{"build-1 " + client});
}

// The last argument puts the case's name into the test's name, where GoogleTest takes letters,
// digits and underscores, so WayOut names must keep to those.
INSTANTIATE_TEST_SUITE_P(
    Ways, UpgradeWayOutTest,
    ::testing::Values(WayOut{"CloseButton", [](const UtilityUnderTest& u) { u.ClickClose(); }},
                      WayOut{"CloseBox",
                             [](const UtilityUnderTest& u) { u.Window().Post(WM_CLOSE); }}),
    [](const auto& info) { return info.param.name; });

// Builds its folder by hand because UtilityFolder puts its files at the top of its own folder. No
// upgrade_qp.cfg is written, so closing must work without one.
TEST(UpgradeWindowTest, CloseFromAFolderWithSpacesQuotesTheClientsPath) {
    const driver::TestFolder folder;
    const auto spaced = folder / "Quippet Chat";
    std::filesystem::create_directory(spaced);
    std::filesystem::copy_file(driver::BuildOutputFolder() / "upgrade_qp.exe",
                               spaced / "upgrade_qp.exe");
    std::filesystem::copy_file(driver::BuildOutputFolder() / kStandIn, spaced / "quippet.exe");
    auto program = driver::Program::Start(spaced / "upgrade_qp.exe");
    const driver::Window window = driver::WaitForWindow(program.Id(), upgrade_window::kTitle);
    ASSERT_TRUE(window);
    window.Child(ids::kCloseButtonId).PostClick();
    EXPECT_EQ(program.WaitForExit(), 0u);
    // The client creates the log first and writes its line afterwards, so a second wait looks for
    // the line's CR LF.
    ASSERT_TRUE(driver::WaitUntil([&] { return std::filesystem::exists(spaced / "started.log"); }));
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return folder.ReadFile("Quippet Chat/started.log").ends_with("\r\n"); }));
    // The quotes keep the path one argument despite its blank; the paths in the tests above are
    // expected without them.
    EXPECT_EQ(folder.ReadFile("Quippet Chat/started.log"),
              "build-1 \"" + (spaced / "quippet.exe").string() + "\"\r\n");
}

}  // namespace
}  // namespace quippet::upgrade_e2e
