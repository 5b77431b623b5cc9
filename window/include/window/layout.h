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

// The panes placed for MainWindow's outer width and client size; each keeps
// what the size does not decide (ChatPane's place, InputPane's height, ...).
FollowingPanes FollowSize(FollowingPanes panes, int mainWidth, int clientWidth, int clientHeight);

}  // namespace quippet
