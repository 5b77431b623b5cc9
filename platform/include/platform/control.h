// The client's windows and controls by name, what kind each is and how a front
// end creates one: the vocabulary the core and the front ends share. The
// roster itself (window/controls.h) says which are made, where and with what.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/geometry.h"

namespace quippet {

// Every window and control of the client. The numeric value + kControlIdBase
// is the Win32 control id, so a driver in another process finds a control with
// GetDlgItem(mainWindow, id).
enum class Control : int {
    MainWindow,
    // MainWindow's controls, in creation order.
    ChatPane,
    InputPane,
    UsersPane,
    SplitterBar,
    IpBox,
    PortBox,
    IdBox,
    FqdnBox,
    SendButton,
    Voip1Button,
    AwayFlashButton,
    Voip2Button,
    SearchButton,
    ConnectButton,
    LoginButton,
    ExitButton,
    CommandsButton,
    PollingButton,
    HelpButton,
    AwayBox,
    AwayCycleButton,
    AwaySendButton,
    AwayListCheck,
    DumpLogButton,
    UpgradeButton,
    AwayPopupButton,
    StatusBar,
    // AwayWindow and its controls.
    AwayWindow,
    AwayHistoryText,
    AwayCloseButton,
    AwayClearButton,
    // HotKeysWindow and its one control.
    HotKeysWindow,
    HotKeysText,
    Count
};

inline constexpr int kControlIdBase = 100;
inline constexpr int kControlCount = static_cast<int>(Control::Count);

constexpr int ControlId(Control c) { return kControlIdBase + static_cast<int>(c); }

enum class ControlKind {
    Form,         // a top-level window
    RichPane,     // "RichEdit20a"
    EditBox,      // "EDIT", single line
    PushButton,   // "BUTTON"
    CheckBox,     // "BUTTON", automatic check box
    Bar,          // "STATIC" with notify style and a dialog frame
    StatusWindow  // the common-controls status bar
};

// Extra creation traits of a control; combined as bit flags.
enum ControlTrait : unsigned {
    kNoTrait = 0,
    kReadOnly = 1u << 0,
    kWordWrap = 1u << 1,     // rich pane wraps at the window edge
    kDigitsOnly = 1u << 2,   // edit box accepts digits only
    kLeftAligned = 1u << 3,  // button caption left-aligned
    kDisabled = 1u << 4,     // created disabled
    kFixedFrame = 1u << 5,   // form is not resizable
};

struct ControlSpec {
    Control control;
    Control parent;  // the form that holds it (MainWindow for the forms themselves)
    ControlKind kind;
    std::string_view text;  // caption, title or initial text
    std::string_view hint;  // mouse-over hint; empty for none
    Rect place;             // forms: screen position and outer size; controls: parent client
    unsigned traits;
    std::size_t textLimit;  // edit boxes: most characters accepted; 0 = no limit
};

}  // namespace quippet
