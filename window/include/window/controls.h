// The client's roster of windows and controls: what each is, where it stands
// and what it says at first, shared by the start-up sequence, both front ends
// and the end-to-end driver.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quippet_version.h"

#include "platform/colour.h"
#include "platform/control.h"
#include "records/settings_file.h"

namespace quippet {

// The full release number (7.2.N), which About names; the titles keep "V7.2".
inline constexpr std::string_view kVersionText = QUIPPET_VERSION_TEXT;
// MainWindow's row in kControlTable takes this text as its first title, so it must stay declared
// above the table. The "7.2" is typed in here and does not come from QUIPPET_VERSION_TEXT, so a
// new release number leaves it as it is. A search by exact title, as Shell::FindTopLevelWindow
// makes, matches only when the whole text agrees: even a changed space makes a different title.
inline constexpr std::string_view kNormalTitle = "Quippet V7.2 - Private Chat";
// No row of kControlTable holds this title: MainWindow's row carries kNormalTitle, so this one has
// to be given to the window apart from the table's own text. The added "(MI)" keeps the two titles
// different, and an exact search for one therefore does not find a window that bears the other.
inline constexpr std::string_view kMultiInstanceTitle = "Quippet V7.2 (MI) - Private Chat";
// IpBox's first text in kControlTable. It is the IPv4 loopback address, so a box left unchanged
// names the machine the client itself runs on. It is written as a dotted address and not as a host
// name because IpBox's hint asks for an IP only; names have FqdnBox, which starts empty.
inline constexpr std::string_view kDefaultServerAddress = "127.0.0.1";
// What InputPane shows, empty and disabled, while it waits for the login.
inline constexpr std::string_view kInputPaneCue = "Connect and log in to chat";

// The creation table: MainWindow, its controls in creation order, StatusBar,
// then AwayWindow and HotKeysWindow with their controls.
// clang-format off
inline constexpr std::array<ControlSpec, kControlCount> kControlTable{{
    {Control::MainWindow, Control::MainWindow, ControlKind::Form, kNormalTitle, "", {80, 80, 420, 420}, kNoTrait, 0},
    {Control::ChatPane, Control::MainWindow, ControlKind::RichPane, "", "", {10, 95, 400, 140}, kWordWrap, 0},
    {Control::InputPane, Control::MainWindow, ControlKind::RichPane, "", "", {10, 250, 400, 110}, kWordWrap | kDisabled, 0},
    {Control::UsersPane, Control::MainWindow, ControlKind::RichPane, "", "Dynamic User Listing - DblClk IP to Resolve", {385, 0, 285, 90}, kReadOnly, 0},
    {Control::SplitterBar, Control::MainWindow, ControlKind::Bar, "", "", {14, 237, 380, 6}, kNoTrait, 0},
    {Control::IpBox, Control::MainWindow, ControlKind::EditBox, kDefaultServerAddress, "IP only goes here, NOT FQDN", {10, 0, 100, 20}, kNoTrait, kAddressTextLimit},
    {Control::PortBox, Control::MainWindow, ControlKind::EditBox, "54537", "Enter port # here - Caveat! suggest only ports above 54000", {10, 27, 100, 20}, kDigitsOnly, kAddressTextLimit},
    {Control::IdBox, Control::MainWindow, ControlKind::EditBox, "Visitor", "Change Visitor to your ID or Nic Name (limit 15 characters)", {130, 0, 100, 20}, kNoTrait, kUserIdTextLimit},
    {Control::FqdnBox, Control::MainWindow, ControlKind::EditBox, "", "FQDN ONLY goes here", {130, 27, 100, 20}, kNoTrait, kAddressTextLimit},
    {Control::SendButton, Control::MainWindow, ControlKind::PushButton, "SEND", "Click to Send chat or press Enter key", {300, 58, 50, 30}, kDisabled, 0},
    {Control::Voip1Button, Control::MainWindow, ControlKind::PushButton, "VOIP 1", "Click to Run External VOIP.EXE", {250, 55, 45, 15}, kNoTrait, 0},
    {Control::AwayFlashButton, Control::MainWindow, ControlKind::PushButton, "A/F", "Show Away/Flash Messages", {355, 55, 25, 20}, kNoTrait, 0},
    {Control::Voip2Button, Control::MainWindow, ControlKind::PushButton, "VOIP 2", "Click to Run External VOIP2.EXE", {250, 75, 45, 15}, kNoTrait, 0},
    {Control::SearchButton, Control::MainWindow, ControlKind::PushButton, "GS", "Google Web Search on Selected Text", {357, 78, 21, 15}, kNoTrait, 0},
    {Control::ConnectButton, Control::MainWindow, ControlKind::PushButton, "1. CONNECT", "Click to Connect to Server", {10, 55, 100, 15}, kLeftAligned, 0},
    {Control::LoginButton, Control::MainWindow, ControlKind::PushButton, "2. LOGIN", "Click to Login", {10, 75, 100, 15}, kLeftAligned | kDisabled, 0},
    {Control::ExitButton, Control::MainWindow, ControlKind::PushButton, "Close_Exit_Save", "Disconnect from Server, Exit and Save", {250, 0, 100, 20}, kNoTrait, 0},
    {Control::CommandsButton, Control::MainWindow, ControlKind::PushButton, "/***", "Review Quippet /slash Commands on Web", {355, 0, 25, 20}, kNoTrait, 0},
    {Control::PollingButton, Control::MainWindow, ControlKind::PushButton, "Polling Active", "Click to Suspend or Resume (from 8K buffer) Incoming text", {250, 27, 100, 20}, kDisabled, 0},
    {Control::HelpButton, Control::MainWindow, ControlKind::PushButton, "Help", "Review Quippet Documentation on Web", {355, 27, 25, 20}, kNoTrait, 0},
    {Control::AwayBox, Control::MainWindow, ControlKind::EditBox, "Away", "Away Message (limit to 4 characters)", {130, 55, 37, 15}, kNoTrait, 4},
    {Control::AwayCycleButton, Control::MainWindow, ControlKind::PushButton, "T", "Toggle thru Away Messages", {173, 55, 15, 15}, kNoTrait, 0},
    {Control::AwaySendButton, Control::MainWindow, ControlKind::PushButton, "S", "Send Away Message", {195, 55, 15, 15}, kDisabled, 0},
    {Control::AwayListCheck, Control::MainWindow, ControlKind::CheckBox, "", "Check to turn on Away List", {217, 55, 15, 15}, kNoTrait, 0},
    {Control::DumpLogButton, Control::MainWindow, ControlKind::PushButton, "B", "Dump QUIPPETLOG to QUIPPETLOG_BAK.TXT and Clear QUIPPETLOG.TXT", {130, 75, 15, 15}, kNoTrait, 0},
    {Control::UpgradeButton, Control::MainWindow, ControlKind::PushButton, "Upgrade", "Click to check for Upgrades", {152, 75, 57, 15}, kNoTrait, 0},
    {Control::AwayPopupButton, Control::MainWindow, ControlKind::PushButton, "P", "Popup Away Window", {217, 75, 15, 15}, kNoTrait, 0},
    {Control::StatusBar, Control::MainWindow, ControlKind::StatusWindow, "", "", {0, 0, 0, 0}, kNoTrait, 0},
    {Control::AwayWindow, Control::MainWindow, ControlKind::Form, "Summary of Away Message History", "", {170, 240, 400, 280}, kNoTrait, 0},
    {Control::AwayHistoryText, Control::AwayWindow, ControlKind::RichPane, "", "", {10, 10, 370, 205}, kReadOnly, 0},
    {Control::AwayCloseButton, Control::AwayWindow, ControlKind::PushButton, "Close", "Close Away Window", {240, 220, 40, 20}, kNoTrait, 0},
    {Control::AwayClearButton, Control::AwayWindow, ControlKind::PushButton, "Clear", "Clear Content", {80, 220, 40, 20}, kNoTrait, 0},
    {Control::HotKeysWindow, Control::MainWindow, ControlKind::Form, "HotKeys", "", {170, 240, 215, 420}, kFixedFrame, 0},
    {Control::HotKeysText, Control::HotKeysWindow, ControlKind::RichPane, "", "", {5, 5, 200, 380}, kReadOnly, 0},
}};
// clang-format on

constexpr const ControlSpec& SpecOf(Control c) { return kControlTable[static_cast<int>(c)]; }

// The number at the end of the line is the same colour packed into one integer with red in the
// lowest byte: 254 + 251 * 256 + 180 * 65536 = 11860990. With red and blue swapped it would be
// 16710580, a pale blue instead of this pale yellow, so the order matters wherever a colour is
// handled as a plain number.
inline constexpr Colour kPaneBackground = Rgb(254, 251, 180);  // 11860990
// A dark red that stands out on the pale kPaneBackground; changing either colour alters the
// contrast between them. Packed with red lowest it is just 128, while 128 in the highest byte,
// 8388608, would be a dark blue.
inline constexpr Colour kPaneText = Rgb(128, 0, 0);
// Cyan, kept apart from kPaneBackground so that a change to one leaves the other alone.
// HotKeysText is not among kStyledPanes either, so code that walks that list to style the panes
// does not reach it.
inline constexpr Colour kHotKeysBackground = Rgb(0, 255, 255);

}  // namespace quippet
