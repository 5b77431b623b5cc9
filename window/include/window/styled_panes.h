// The four text panes that share the chat font, the text colour and
// ChatPane's background, in the order they are styled.
#pragma once

#include <array>

#include "window/controls.h"

namespace quippet {

inline constexpr std::array<Control, 4> kStyledPanes{Control::ChatPane, Control::InputPane,
                                                     Control::UsersPane, Control::AwayHistoryText};

}  // namespace quippet
