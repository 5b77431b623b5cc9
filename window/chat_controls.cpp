#include "window/chat_controls.h"

namespace quippet {

namespace {

using Row = std::array<Enabling, kChatControls.size()>;

constexpr Enabling Off = Enabling::Off;
constexpr Enabling On = Enabling::On;
constexpr Enabling Keep = Enabling::Keep;

// Columns: InputPane, AwaySendButton, PollingButton, SendButton, AwayFlashButton.
// A drop leaves AwaySendButton as it was.
constexpr std::array<Row, 4> kRows{{
    /* Disconnected */ {Off, Off, Off, Off, Off},
    /* Failed */ {Off, Off, Off, Off, Off},
    /* Dropped */ {Off, Keep, Off, Off, Off},
    /* LoggedIn */ {On, On, On, On, On},
}};

}  // namespace

const Row& ChatControlsAfter(LinkChange change) { return kRows[static_cast<int>(change)]; }

}  // namespace quippet
