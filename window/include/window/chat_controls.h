// What the window shows after each change of the chat link: the chat controls
// it enables and disables, and, for each end of the link, its line, captions
// and panes. One row per change.
#pragma once

#include <array>
#include <string_view>

#include "connection/link_events.h"
#include "window/controls.h"

namespace quippet {

// InputPane and the buttons that send, in the order they are changed.
inline constexpr std::array<Control, 5> kChatControls{Control::InputPane, Control::AwaySendButton,
                                                      Control::PollingButton, Control::SendButton,
                                                      Control::AwayFlashButton};

enum class Enabling { Off, On, Keep };
using ChatControlsRow = std::array<Enabling, kChatControls.size()>;

inline constexpr ChatControlsRow kLoggedInControls{Enabling::On, Enabling::On, Enabling::On,
                                                   Enabling::On, Enabling::On};
inline constexpr ChatControlsRow kLoggedOutControls{Enabling::Off, Enabling::Off, Enabling::Off,
                                                    Enabling::Off, Enabling::Off};

struct EndView {
    std::string_view connectCaption;  // empty: the caption stays
    ChatControlsRow controls;
    bool emptiesUsersPane;
    bool enablesConnectButton;
    bool disablesLoginButton;
};

const EndView& ViewAfter(LinkEnd end);

}  // namespace quippet
