// Which chat controls each change of the connection enables or disables: one
// row per change.
#pragma once

#include <array>

#include "window/controls.h"

namespace quippet {

enum class LinkChange { Disconnected, Failed, Dropped, LoggedIn };

// InputPane and the buttons that send, in the order they are changed.
inline constexpr std::array<Control, 5> kChatControls{Control::InputPane, Control::AwaySendButton,
                                                      Control::PollingButton, Control::SendButton,
                                                      Control::AwayFlashButton};

enum class Enabling { Off, On, Keep };

// The enabling of each of kChatControls after the change.
const std::array<Enabling, kChatControls.size()>& ChatControlsAfter(LinkChange change);

}  // namespace quippet
