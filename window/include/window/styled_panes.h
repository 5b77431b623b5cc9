// The four text panes that share the chat font, the text colour and
// ChatPane's background, in the order they are styled.
#pragma once

#include <array>
#include <span>

#include "window/controls.h"

namespace quippet {

inline constexpr std::array<Control, 4> kStyledPanes{Control::ChatPane, Control::InputPane,
                                                     Control::UsersPane, Control::AwayHistoryText};
// Those on MainWindow, styled before it shows; AwayHistoryText is styled when
// AwayWindow is built, after the show.
inline constexpr std::span<const Control> kMainWindowPanes{kStyledPanes.data(), 3};

}  // namespace quippet
