#include "window/command_table.h"

#include <algorithm>
#include <array>

#include "window/client.h"

namespace quippet {

namespace {

// Button and press must both match: the press of the left button on the tray icon finds no entry,
// and only its release restores the window.
constexpr MouseEvent kLeftUp{MouseButton::Left, Press::Up};
constexpr MouseEvent kRightDown{MouseButton::Right, Press::Down};

// clang-format off
constexpr std::array kBindings{
    Binding{ClickOf{Control::SendButton}, &Client::SendClick},
    Binding{ClickOf{Control::AwayFlashButton}, &Client::AwayFlashClick},
    Binding{ClickOf{Control::ConnectButton}, &Client::ConnectOrDisconnect},
    Binding{ClickOf{Control::LoginButton}, &Client::Login},
    Binding{ClickOf{Control::ExitButton}, &Client::ConfirmExit},
    Binding{ClickOf{Control::PollingButton}, &Client::TogglePolling},
    Binding{ClickOf{Control::AwayCycleButton}, &Client::CycleAwayMessage},
    Binding{ClickOf{Control::AwaySendButton}, &Client::SendAwayMessage},
    Binding{ClickOf{Control::DumpLogButton}, &Client::DumpLog},
    Binding{ClickOf{Control::UpgradeButton}, &Client::RunUpgrade},
    Binding{ClickOf{Control::AwayPopupButton}, &Client::ToggleAwayWindow},
    Binding{ClickOf{Control::AwayCloseButton}, &Client::HideAwayWindow},
    Binding{ClickOf{Control::AwayClearButton}, &Client::ClearAwayHistory},

    Binding{CloseOf{Control::MainWindow}, &Client::MinimiseToTray},
    Binding{CloseOf{Control::AwayWindow}, &Client::HideAwayWindow},
    Binding{CloseOf{Control::HotKeysWindow}, &Client::HideHotKeysWindow},

    Binding{KeyDownIn{Key::Enter}, &Client::SendClick},
    Binding{KeyDownIn{Key::F1}, &Client::ToggleTimeStamp},

    Binding{CtrlKeyIn{Key::B}, &Client::SelectBgColor},
    Binding{CtrlKeyIn{Key::D}, &Client::StepPollDelay},
    Binding{CtrlKeyIn{Key::F}, &Client::SelectFont},
    Binding{CtrlKeyIn{Key::J}, &Client::DisplayChatLog},
    Binding{CtrlKeyIn{Key::K}, &Client::ExitProgram},
    Binding{CtrlKeyIn{Key::L}, &Client::ListUsers},
    Binding{CtrlKeyIn{Key::M}, &Client::MinimiseToTray},
    Binding{CtrlKeyIn{Key::N}, &Client::SaveSettings},
    Binding{CtrlKeyIn{Key::O}, &Client::ToggleUsersFont},
    Binding{CtrlKeyIn{Key::P}, &Client::TogglePopUp},
    Binding{CtrlKeyIn{Key::Q}, &Client::ResendLastLine},
    Binding{CtrlKeyIn{Key::S}, &Client::SendClick},
    Binding{CtrlKeyIn{Key::T}, &Client::ToggleOnTop},
    Binding{CtrlKeyIn{Key::U}, &Client::RecoverLastLine},
    Binding{CtrlKeyIn{Key::W}, &Client::ToggleMultiInstance},

    Binding{MenuChoice{MenuItem::SaveDefaults}, &Client::SaveSettings},
    Binding{MenuChoice{MenuItem::ToggleAutoRecord}, &Client::ToggleAutoRecord},
    Binding{MenuChoice{MenuItem::DisplayChatLog}, &Client::DisplayChatLog},
    Binding{MenuChoice{MenuItem::ToggleSound}, &Client::ToggleSound},

    // The editing commands, the conversation, line breaks and the menu keys.
    Binding{MenuChoice{MenuItem::Undo}, &Client::EditUndo},
    Binding{MenuChoice{MenuItem::Cut}, &Client::EditCut},
    Binding{MenuChoice{MenuItem::Copy}, &Client::EditCopy},
    Binding{MenuChoice{MenuItem::Paste}, &Client::EditPaste},
    Binding{MenuChoice{MenuItem::Delete}, &Client::EditDelete},
    Binding{MenuChoice{MenuItem::SelectAll}, &Client::EditSelectAll},
    Binding{MenuChoice{MenuItem::ClearChat}, &Client::ClearChat},
    Binding{CtrlKeyIn{Key::E}, &Client::ClearChat},
    Binding{CtrlKeyIn{Key::H}, &Client::ShowHotKeys},
    Binding{KeyDownIn{Key::F8}, &Client::InsertLineBreak},
    Binding{KeyDownIn{Key::ContextMenu}, &Client::ShowPopupMenuAtCaret},

    // Moving about the window and finding in the conversation.
    Binding{KeyInMainWindow{Key::F6}, &Client::FocusNextControl},
    Binding{KeyInMainWindow{Key::F6, true}, &Client::FocusPreviousControl},
    Binding{KeyInMainWindow{Key::F3}, &Client::FindNextOrOpenFind},
    Binding{KeyInMainWindow{Key::F3, true}, &Client::FindPrevious},

    Binding{TrayMouse{kLeftUp}, &Client::RestoreFromTray},
    Binding{TrayMouse{kRightDown}, &Client::ConfirmExit},

    // Outside actions and printing.
    Binding{ClickOf{Control::CommandsButton}, &Client::ShowCommandsPage},
    Binding{ClickOf{Control::HelpButton}, &Client::ShowHelpPage},
    Binding{ClickOf{Control::SearchButton}, &Client::SearchSelection},
    Binding{ClickOf{Control::Voip1Button}, &Client::RunVoip1},
    Binding{ClickOf{Control::Voip2Button}, &Client::RunVoip2},
    Binding{MenuChoice{MenuItem::SearchSelection}, &Client::SearchSelection},
    Binding{MenuChoice{MenuItem::SaveScratch}, &Client::SaveScratch},
    Binding{MenuChoice{MenuItem::PrintChat}, &Client::PrintChat},
    Binding{MenuChoice{MenuItem::About}, &Client::ShowAbout},
    Binding{CtrlKeyIn{Key::R}, &Client::PrintChat},
    Binding{MouseIn{Control::UsersPane, {MouseButton::Left, Press::DoubleClick}}, &Client::ResolveUserIp},
    Binding{MouseIn{Control::UsersPane, {MouseButton::Right, Press::DoubleClick}}, &Client::ResolveUserIp},
    Binding{MouseIn{Control::UsersPane, {MouseButton::Middle, Press::DoubleClick}}, &Client::ResolveUserIp},
};
// clang-format on

}  // namespace

// A view of the constant table, not a copy; it stays valid for the whole run.
std::span<const Binding> CommandBindings() { return kBindings; }

// Also decides which keys a pane gets: a CtrlKeyIn entry makes Client keep that key from the pane
// on the way down and run the command on the way up. With Ctrl+S the key down finds no KeyDownIn
// entry, so SendClick runs once, at the release.
std::optional<Command> CommandFor(const Trigger& trigger) {
    // Searches from the top and stops at the first match, so a second entry for the same trigger
    // would never run.
    const auto found = std::find_if(kBindings.begin(), kBindings.end(),
                                    [&](const Binding& b) { return b.trigger == trigger; });
    // An ordinary result, since most keys typed in a pane have no entry; the caller must test for
    // it before using the pointer.
    if (found == kBindings.end()) {
        return std::nullopt;
    }
    return found->command;
}

}  // namespace quippet
