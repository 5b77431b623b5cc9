// How the main window's size decides the places of the panes that follow it:
// pure functions of the sizes, which LayoutMainWindow carries out.
#pragma once

#include "window/controls.h"

namespace quippet {

// The four controls that follow MainWindow's size.
struct FollowingPanes {
    Rect chat;
    Rect input;
    Rect users;
    Rect splitter;
    friend bool operator==(const FollowingPanes&, const FollowingPanes&) = default;
};

// MainWindow's outer rectangle grown back to 420 x 420 in each direction whose
// client size fell below 419; unchanged otherwise.
Rect KeepMinimumSize(Rect mainWindow, int clientWidth, int clientHeight);

// The panes placed for MainWindow's outer width and client size, with the
// split between ChatPane and InputPane moved `split` pixels down from where the
// rules put it; InputPane reaches down to just above StatusBar. Each keeps what
// the size does not decide (ChatPane's place, the lefts, UsersPane's height).
FollowingPanes FollowSize(FollowingPanes panes, int mainWidth, int clientWidth, int clientHeight,
                          int split);

// Where the rules put InputPane's top in a client area ch high, before any split.
constexpr int RuledInputPaneTop(int clientHeight) { return clientHeight - 140; }
inline constexpr int kBarAboveInputPane = 6;
// The bar's range ends this far above the client area's bottom.
inline constexpr int kBarRoomBelow = 100;

}  // namespace quippet
