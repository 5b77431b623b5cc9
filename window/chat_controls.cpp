#include "window/chat_controls.h"

namespace quippet {

namespace {

constexpr Enabling Off = Enabling::Off;
constexpr Enabling Keep = Enabling::Keep;

// In LinkEnd's order. Controls: InputPane, AwaySendButton, PollingButton,
// SendButton, AwayFlashButton.
// Every end offers the connection settings again. A drop leaves
// AwaySendButton, LoginButton and ConnectButton as they were; an attempt
// that failed leaves the caption, UsersPane and LoginButton.
constexpr std::array<EndView, 3> kEndViews{{
    /* UserDisconnect */ {"1. Connect", {Off, Off, Off, Off, Off}, true, true, true},
    /* FailedAttempt */ {"", {Off, Off, Off, Off, Off}, false, true, false},
    /* Dropped */ {"1. Connect", {Off, Keep, Off, Off, Off}, true, false, false},
}};

}  // namespace

const EndView& ViewAfter(LinkEnd end) { return kEndViews[static_cast<int>(end)]; }

}  // namespace quippet
