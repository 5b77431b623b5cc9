// One copy at a time: a second copy of the client gives way to a running one in normal
// mode, and starts beside one in multi-instance mode (Ctrl+W).
#include <windows.h>

#include "client_test.h"
#include "driver/keyboard.h"
#include "driver/message_box.h"

namespace quippet::driver {
namespace {

constexpr std::string_view kNormalTitleText = "Quippet V7.2 - Private Chat";
constexpr std::string_view kMultiInstanceTitleText = "Quippet V7.2 (MI) - Private Chat";

class InstanceRuleTest : public ClientTest {
protected:
    // Ctrl+W typed in ChatPane of the copy whose main window is `window`. The pane
    // itself must never see it: Wine's rich-edit control answers Ctrl+W with a modal
    // "Style dump" box of its own.
    static void ToggleMultiInstance(const Window& window) {
        ASSERT_TRUE(SendChord(ControlOf(window, Control::ChatPane), {VK_CONTROL, 'W'}));
    }

    // Starts a copy that must refuse to run: expects its box and answers it.
    static void ExpectRefused(Program copy) {
        const Window box = WaitForMessageBox(copy.Id(), "quippet");
        ASSERT_TRUE(box) << "the second copy showed no box";
        EXPECT_EQ(MessageBoxText(box), "Quippet is already running!");
        EXPECT_TRUE(box.Child(IDOK));
        EXPECT_FALSE(box.Child(IDCANCEL));
        EXPECT_EQ(GetWindow(box.Handle(), GW_OWNER), nullptr);
        EXPECT_FALSE(FindForm(copy.Id(), Control::MainWindow)) << "it built its windows";
        AnswerMessageBox(box, IDOK);
        EXPECT_EQ(copy.WaitForExit(), DWORD{0});
    }
};

TEST_F(InstanceRuleTest, ASecondCopyGivesWayToTheRunningOne) {
    Program first = StartClient();
    ASSERT_TRUE(main);
    const std::string chat = Find(Control::ChatPane).Text();
    const std::string status = Find(Control::StatusBar).Text();

    ExpectRefused(StartCopy());

    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(main.Text(), kNormalTitleText);
    EXPECT_EQ(Find(Control::ChatPane).Text(), chat);
    EXPECT_EQ(Find(Control::StatusBar).Text(), status);
}

TEST_F(InstanceRuleTest, MultiInstanceModeLetsASecondCopyStart) {
    Program first = StartClient();
    ASSERT_TRUE(main);
    const Window firstMain = main;

    ToggleMultiInstance(firstMain);
    EXPECT_EQ(WaitForText(Control::StatusBar, "Quippet now in Multi Instance Mode"),
              "Quippet now in Multi Instance Mode");
    EXPECT_EQ(firstMain.Text(), kMultiInstanceTitleText);

    // The second copy starts in normal mode, so a third one gives way to it.
    Program second = StartClient();
    ASSERT_TRUE(main) << "the second copy did not start";
    EXPECT_NE(main, firstMain);
    EXPECT_EQ(main.Text(), kNormalTitleText);
    ExpectRefused(StartCopy());
    EXPECT_TRUE(second.Running());

    // Ctrl+W again brings the first copy back to normal mode.
    main = firstMain;
    ToggleMultiInstance(firstMain);
    EXPECT_EQ(WaitForText(Control::StatusBar, "Quippet now in Normal Mode"),
              "Quippet now in Normal Mode");
    EXPECT_EQ(firstMain.Text(), kNormalTitleText);
    EXPECT_TRUE(first.Running());
}

}  // namespace
}  // namespace quippet::driver
