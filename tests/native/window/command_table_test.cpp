// The command table: which command each click, key, close box, menu item and
// tray click runs, and how keys reach it through the front end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client_fixture.h"
#include "window/command_table.h"

namespace quippet::testing {
namespace {

// Looks each trigger up in the command table and compares the answer with the Client member
// function a row expects, then sends keys through the front end to see which ones arrive as
// commands. The table rows need no client or window, because CommandFor answers from the trigger
// alone. The key tests do need a started client, and they judge it by what a command leaves
// behind: the main window's title for Ctrl+W, the status text for F1. Both of those commands
// toggle, so the order and the number of presses decide what a check sees.
struct BindingCase {
    std::string name;
    Trigger trigger;
    Command command;  // nullptr: bound to nothing
};

// A plain parameter fixture with no client behind it. Its rows run under the suite name
// Bindings/CommandTableTest, so the ordinary TEST further down can use the name CommandTableTest
// without a clash.
class CommandTableTest : public ::testing::TestWithParam<BindingCase> {};

TEST_P(CommandTableTest, RunsItsCommandOrNone) {
    const BindingCase& c = GetParam();
    // An empty optional is how the look-up says that nothing is bound. It never hands back a null
    // command for these rows, since a null expectation is checked with has_value.
    const std::optional<Command> found = CommandFor(c.trigger);
    if (c.command == nullptr) {
        EXPECT_FALSE(found.has_value());
    } else {
        // ASSERT rather than EXPECT: the next line dereferences the optional, so the test must
        // stop here when it is empty.
        ASSERT_TRUE(found.has_value());
        // A mismatch reports only that the comparison was false. The row's name, which is part of
        // the test's name, tells which binding differs.
        EXPECT_TRUE(*found == c.command);
    }
}

// The button and the direction both belong to the trigger. On the tray icon the left button counts
// when it goes up and the right one when it goes down; the opposite halves are listed as bound to
// nothing, so one click cannot run a command twice.
constexpr MouseEvent kLeftUp{MouseButton::Left, Press::Up};
constexpr MouseEvent kLeftDown{MouseButton::Left, Press::Down};
constexpr MouseEvent kRightDown{MouseButton::Right, Press::Down};
constexpr MouseEvent kRightUp{MouseButton::Right, Press::Up};

// One command may hang on several triggers: SendClick answers SendButton, Enter and Ctrl+S. The
// kind of trigger is part of the match, so F3 is found as KeyInMainWindow but not as KeyDownIn,
// and Enter is bound alone but not with Ctrl. The second field of KeyInMainWindow is Shift, which
// turns F6 from the next control to the previous one. The nullptr rows hold such near misses in
// place. A new binding needs a row whose name is unique and made of letters and digits, because
// the lambda at the end turns it into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Bindings, CommandTableTest,
    ::testing::Values(
        BindingCase{"SendButton", ClickOf{Control::SendButton}, &Client::SendClick},
        BindingCase{"AwayFlashButton", ClickOf{Control::AwayFlashButton}, &Client::AwayFlashClick},
        BindingCase{"ConnectButton", ClickOf{Control::ConnectButton}, &Client::ConnectOrDisconnect},
        BindingCase{"LoginButton", ClickOf{Control::LoginButton}, &Client::Login},
        BindingCase{"ExitButton", ClickOf{Control::ExitButton}, &Client::ConfirmExit},
        BindingCase{"PollingButton", ClickOf{Control::PollingButton}, &Client::TogglePolling},
        BindingCase{"AwayCycleButton", ClickOf{Control::AwayCycleButton},
                    &Client::CycleAwayMessage},
        BindingCase{"AwaySendButton", ClickOf{Control::AwaySendButton}, &Client::SendAwayMessage},
        BindingCase{"DumpLogButton", ClickOf{Control::DumpLogButton}, &Client::DumpLog},
        BindingCase{"UpgradeButton", ClickOf{Control::UpgradeButton}, &Client::RunUpgrade},
        BindingCase{"AwayPopupButton", ClickOf{Control::AwayPopupButton},
                    &Client::ToggleAwayWindow},
        BindingCase{"AwayCloseButton", ClickOf{Control::AwayCloseButton}, &Client::HideAwayWindow},
        BindingCase{"AwayClearButton", ClickOf{Control::AwayClearButton},
                    &Client::ClearAwayHistory},
        BindingCase{"ChatPaneClick", ClickOf{Control::ChatPane}, nullptr},
        BindingCase{"AwayListCheckClick", ClickOf{Control::AwayListCheck}, nullptr},
        BindingCase{"Voip1ButtonClick", ClickOf{Control::Voip1Button}, &Client::RunVoip1},

        BindingCase{"MainWindowClose", CloseOf{Control::MainWindow}, &Client::MinimiseToTray},
        BindingCase{"AwayWindowClose", CloseOf{Control::AwayWindow}, &Client::HideAwayWindow},
        BindingCase{"HotKeysWindowClose", CloseOf{Control::HotKeysWindow},
                    &Client::HideHotKeysWindow},
        BindingCase{"SendButtonClose", CloseOf{Control::SendButton}, nullptr},

        BindingCase{"Enter", KeyDownIn{Key::Enter}, &Client::SendClick},
        BindingCase{"F1", KeyDownIn{Key::F1}, &Client::ToggleTimeStamp},
        BindingCase{"F8", KeyDownIn{Key::F8}, &Client::InsertLineBreak},
        BindingCase{"ContextMenuKey", KeyDownIn{Key::ContextMenu}, &Client::ShowPopupMenuAtCaret},
        BindingCase{"LetterAlone", KeyDownIn{Key::S}, nullptr},
        BindingCase{"OtherKey", KeyDownIn{Key::Other}, nullptr},
        BindingCase{"F6", KeyInMainWindow{Key::F6}, &Client::FocusNextControl},
        BindingCase{"ShiftF6", KeyInMainWindow{Key::F6, true}, &Client::FocusPreviousControl},
        BindingCase{"F3", KeyInMainWindow{Key::F3}, &Client::FindNextOrOpenFind},
        BindingCase{"ShiftF3", KeyInMainWindow{Key::F3, true}, &Client::FindPrevious},
        BindingCase{"F3InThePanesOnly", KeyDownIn{Key::F3}, nullptr},
        BindingCase{"UpIsNoCommand", KeyInMainWindow{Key::Up}, nullptr},

        BindingCase{"CtrlB", CtrlKeyIn{Key::B}, &Client::SelectBgColor},
        BindingCase{"CtrlD", CtrlKeyIn{Key::D}, &Client::StepPollDelay},
        BindingCase{"CtrlE", CtrlKeyIn{Key::E}, &Client::ClearChat},
        BindingCase{"CtrlF", CtrlKeyIn{Key::F}, &Client::SelectFont},
        BindingCase{"CtrlH", CtrlKeyIn{Key::H}, &Client::ShowHotKeys},
        BindingCase{"CtrlJ", CtrlKeyIn{Key::J}, &Client::DisplayChatLog},
        BindingCase{"CtrlK", CtrlKeyIn{Key::K}, &Client::ExitProgram},
        BindingCase{"CtrlL", CtrlKeyIn{Key::L}, &Client::ListUsers},
        BindingCase{"CtrlM", CtrlKeyIn{Key::M}, &Client::MinimiseToTray},
        BindingCase{"CtrlN", CtrlKeyIn{Key::N}, &Client::SaveSettings},
        BindingCase{"CtrlO", CtrlKeyIn{Key::O}, &Client::ToggleUsersFont},
        BindingCase{"CtrlP", CtrlKeyIn{Key::P}, &Client::TogglePopUp},
        BindingCase{"CtrlQ", CtrlKeyIn{Key::Q}, &Client::ResendLastLine},
        BindingCase{"CtrlS", CtrlKeyIn{Key::S}, &Client::SendClick},
        BindingCase{"CtrlT", CtrlKeyIn{Key::T}, &Client::ToggleOnTop},
        BindingCase{"CtrlU", CtrlKeyIn{Key::U}, &Client::RecoverLastLine},
        BindingCase{"CtrlW", CtrlKeyIn{Key::W}, &Client::ToggleMultiInstance},
        BindingCase{"CtrlA", CtrlKeyIn{Key::A}, nullptr},
        BindingCase{"CtrlEnter", CtrlKeyIn{Key::Enter}, nullptr},
        BindingCase{"CtrlF1", CtrlKeyIn{Key::F1}, nullptr},
        BindingCase{"CtrlF8", CtrlKeyIn{Key::F8}, nullptr},

        BindingCase{"SaveDefaults", MenuChoice{MenuItem::SaveDefaults}, &Client::SaveSettings},
        BindingCase{"ToggleAutoRecord", MenuChoice{MenuItem::ToggleAutoRecord},
                    &Client::ToggleAutoRecord},
        BindingCase{"DisplayChatLog", MenuChoice{MenuItem::DisplayChatLog},
                    &Client::DisplayChatLog},
        BindingCase{"ToggleSound", MenuChoice{MenuItem::ToggleSound}, &Client::ToggleSound},
        BindingCase{"Undo", MenuChoice{MenuItem::Undo}, &Client::EditUndo},
        BindingCase{"Cut", MenuChoice{MenuItem::Cut}, &Client::EditCut},
        BindingCase{"Copy", MenuChoice{MenuItem::Copy}, &Client::EditCopy},
        BindingCase{"Paste", MenuChoice{MenuItem::Paste}, &Client::EditPaste},
        BindingCase{"Delete", MenuChoice{MenuItem::Delete}, &Client::EditDelete},
        BindingCase{"SelectAll", MenuChoice{MenuItem::SelectAll}, &Client::EditSelectAll},
        BindingCase{"ClearChatItem", MenuChoice{MenuItem::ClearChat}, &Client::ClearChat},
        BindingCase{"About", MenuChoice{MenuItem::About}, &Client::ShowAbout},

        BindingCase{"TrayLeftUp", TrayMouse{kLeftUp}, &Client::RestoreFromTray},
        BindingCase{"TrayRightDown", TrayMouse{kRightDown}, &Client::ConfirmExit},
        BindingCase{"TrayLeftDown", TrayMouse{kLeftDown}, nullptr},
        BindingCase{"TrayRightUp", TrayMouse{kRightUp}, nullptr},

        BindingCase{"CommandsButton", ClickOf{Control::CommandsButton}, &Client::ShowCommandsPage},
        BindingCase{"HelpButton", ClickOf{Control::HelpButton}, &Client::ShowHelpPage},
        BindingCase{"SearchButton", ClickOf{Control::SearchButton}, &Client::SearchSelection},
        BindingCase{"Voip2Button", ClickOf{Control::Voip2Button}, &Client::RunVoip2},
        BindingCase{"SearchSelection", MenuChoice{MenuItem::SearchSelection},
                    &Client::SearchSelection},
        BindingCase{"SaveScratch", MenuChoice{MenuItem::SaveScratch}, &Client::SaveScratch},
        BindingCase{"PrintChat", MenuChoice{MenuItem::PrintChat}, &Client::PrintChat},
        BindingCase{"CtrlR", CtrlKeyIn{Key::R}, &Client::PrintChat},
        BindingCase{"UsersPaneLeftDoubleClick",
                    MouseIn{Control::UsersPane, {MouseButton::Left, Press::DoubleClick}},
                    &Client::ResolveUserIp},
        BindingCase{"UsersPaneMiddleDoubleClick",
                    MouseIn{Control::UsersPane, {MouseButton::Middle, Press::DoubleClick}},
                    &Client::ResolveUserIp},
        BindingCase{"UsersPaneLeftDown", MouseIn{Control::UsersPane, kLeftDown}, nullptr},
        BindingCase{"ChatPaneDoubleClick",
                    MouseIn{Control::ChatPane, {MouseButton::Left, Press::DoubleClick}}, nullptr}),
    [](const auto& info) { return info.param.name; });

// The rows above cannot notice a duplicate: the look-up would answer with the first match and the
// row would still pass. So every pair of bindings is compared here; four bindings, for example,
// would make six comparisons.
TEST(CommandTableTest, BindsEachTriggerOnce) {
    const std::span<const Binding> bindings = CommandBindings();
    for (auto a = bindings.begin(); a != bindings.end(); ++a) {
        // Starting one past a keeps a binding from being compared with itself and visits each pair
        // once. When a is the last binding, b starts at the end and the loop does nothing.
        for (auto b = a + 1; b != bindings.end(); ++b) {
            // The trigger alone must be unique. Two bindings with the same command and different
            // triggers are fine.
            EXPECT_FALSE(a->trigger == b->trigger)
                << "rows " << a - bindings.begin() << " and " << b - bindings.begin()
                << " share a trigger: the later one never runs";
        }
    }
}

TEST(LetterKeyTest, MapsUpperCaseLettersOnly) {
    // Both ends of the range and one letter inside it, so an offset that is wrong at either end
    // shows up.
    EXPECT_EQ(LetterKey('A'), Key::A);
    EXPECT_EQ(LetterKey('M'), Key::M);
    EXPECT_EQ(LetterKey('Z'), Key::Z);
    EXPECT_EQ(LetterKey('a'), Key::Other);
    // In ASCII '@' comes just before 'A' and '[' just after 'Z', so these two catch a range check
    // that is one too wide.
    EXPECT_EQ(LetterKey('@'), Key::Other);
    EXPECT_EQ(LetterKey('['), Key::Other);
    EXPECT_EQ(LetterKey('1'), Key::Other);
}

// Keys as the front end delivers them.
class KeyRoutingTest : public ClientTest {};

// Ctrl+W switches the main window's title between two texts, which makes it a handy witness that a
// command ran. Each step relies on the title the step before it left.
TEST_F(KeyRoutingTest, ACommandKeyRunsOnlyWhileCtrlIsHeld) {
    // W without Ctrl must change nothing. It also has to leave the normal title in place, or the
    // next press would switch the wrong way.
    fe.PressKey(Control::InputPane, Key::W);
    EXPECT_EQ(fe.Text(Control::MainWindow), kNormalTitle) << "W alone";
    fe.PressCtrlKey(Control::InputPane, Key::W);
    EXPECT_EQ(fe.Text(Control::MainWindow), kMultiInstanceTitle);
    // The second run switches back, so the normal title here proves that the command ran again
    // from ChatPane.
    fe.PressCtrlKey(Control::ChatPane, Key::W);
    EXPECT_EQ(fe.Text(Control::MainWindow), kNormalTitle) << "ChatPane takes them too";
}

// Keys in InputPane, one after another: a key goes down (true) or up (false).
struct KeySequenceCase {
    std::string name;
    std::vector<std::pair<Key, bool>> keys;
    bool multiInstance;  // Ctrl+W ran (an odd number of times)
};

// ClientTest already brings the googletest base class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KeySequenceTest : public ClientTest, public ::testing::WithParamInterface<KeySequenceCase> {};

TEST_P(KeySequenceTest, RunsCtrlWOnlyWhereCtrlCounts) {
    // The keys go in one by one, with no release added at the end. A sequence that leaves Ctrl or
    // W down is meant to, and the title is read only after the last key.
    for (const auto& [key, down] : GetParam().keys) {
        if (down) {
            fe.KeyDown(Control::InputPane, key);
        } else {
            fe.KeyUp(Control::InputPane, key);
        }
    }
    // The title shows only whether the number of runs was odd. In OneCtrlPressRunsOneCommand a
    // second run would switch the title back to normal and fail the row, so expecting true there
    // means exactly one of the two W presses counted.
    EXPECT_EQ(fe.Text(Control::MainWindow),
              GetParam().multiInstance ? kMultiInstanceTitle : kNormalTitle);
}

constexpr std::pair<Key, bool> kCtrlDown{Key::Ctrl, true};
constexpr std::pair<Key, bool> kCtrlUp{Key::Ctrl, false};
constexpr std::pair<Key, bool> kWDown{Key::W, true};
constexpr std::pair<Key, bool> kWUp{Key::W, false};

// Three of the four sequences never release Ctrl, so what ends the command keys there is the
// command itself and not kCtrlUp. An unbound key such as A does not use Ctrl up: the W after it
// still runs. In the last sequence W goes down and stays down, and the title must not have changed
// yet.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeySequenceTest,
    ::testing::Values(
        KeySequenceCase{
            "ReleasingCtrlEndsTheCommandKeys", {kCtrlDown, kCtrlUp, kWDown, kWUp}, false},
        // The second W comes after the count started again.
        KeySequenceCase{
            "OneCtrlPressRunsOneCommand", {kCtrlDown, kWDown, kWUp, kWDown, kWUp}, true},
        KeySequenceCase{"AnUnboundKeyKeepsCtrlHeld",
                        {kCtrlDown, {Key::A, true}, {Key::A, false}, kWDown, kWUp},
                        true},
        KeySequenceCase{"TheCommandRunsWhenItsKeyGoesUp", {kCtrlDown, kWDown}, false}),
    [](const auto& info) { return info.param.name; });

// F1 and Ctrl+W are both used because one is a plain key and the other needs Ctrl, and neither
// kind may get through from these controls.
TEST_F(KeyRoutingTest, KeysOutsideTheChatPanesRunNothing) {
    for (Control c : {Control::UsersPane, Control::IdBox, Control::AwayHistoryText}) {
        // The loop covers three controls, an odd number: if all of them let Ctrl+W through, three
        // switches would end on the multi-instance title and the check below would fail.
        fe.PressCtrlKey(c, Key::W);
        fe.PressKey(c, Key::F1);
    }
    EXPECT_EQ(fe.Text(Control::MainWindow), kNormalTitle);
    EXPECT_NE(Status(), "Time Stamp ON");
    // The same key from ChatPane does set the status, which shows that the check above did not
    // pass merely because F1 never writes this text.
    fe.PressKey(Control::ChatPane, Key::F1);
    EXPECT_EQ(Status(), "Time Stamp ON");
}

}  // namespace
}  // namespace quippet::testing
