// How the panes follow the main window's size.
#include "window/layout.h"

#include <cmath>

#include "window/client.h"

namespace quippet {

Rect KeepMinimumSize(Rect mainWindow, int clientWidth, int clientHeight) {
    // The outer size 420 x 420 has a client area smaller than 419: a window
    // kept at it is moved again only when its size changes.
    if (clientWidth < 419) {
        mainWindow.width = 420;
    }
    if (clientHeight < 419) {
        mainWindow.height = 420;
    }
    return mainWindow;
}

FollowingPanes FollowSize(FollowingPanes panes, int mainWidth, int clientWidth, int clientHeight) {
    panes.chat.height = clientHeight - 245;
    panes.chat.width = clientWidth - 20;
    panes.input.top = clientHeight - 140;
    panes.input.width = clientWidth - 20;
    panes.users.width = static_cast<int>(std::nearbyint(mainWidth / 2.0)) - 80;
    panes.splitter.top = panes.input.top - 6;
    panes.splitter.width = panes.input.width - 4;
    return panes;
}

void Client::LayoutMainWindow(int cw, int ch) {
    Rect main = widgets_.WindowRect(Control::MainWindow);
    const Rect kept = KeepMinimumSize(main, cw, ch);
    if (kept != main) {
        widgets_.Move(Control::MainWindow, kept);
        main = widgets_.WindowRect(Control::MainWindow);
        // The panes follow the size the window ended at, not the refused one.
        widgets_.ClientSize(Control::MainWindow, cw, ch);
    }
    const FollowingPanes now{
        widgets_.WindowRect(Control::ChatPane), widgets_.WindowRect(Control::InputPane),
        widgets_.WindowRect(Control::UsersPane), widgets_.WindowRect(Control::SplitterBar)};
    const FollowingPanes next = FollowSize(now, main.width, cw, ch);
    widgets_.Move(Control::ChatPane, next.chat);
    widgets_.Move(Control::InputPane, next.input);
    widgets_.Move(Control::UsersPane, next.users);
    widgets_.Move(Control::SplitterBar, next.splitter);

    RecordGeometry();
}

void Client::RecordGeometry() {
    geometry.mainWindow = widgets_.WindowRect(Control::MainWindow);
    const Rect chat = widgets_.WindowRect(Control::ChatPane);
    geometry.chatPaneHeight = chat.height;
    geometry.chatPaneWidth = chat.width;
    const Rect input = widgets_.WindowRect(Control::InputPane);
    geometry.inputPaneTop = input.top;
    geometry.inputPaneWidth = input.width;
}

}  // namespace quippet
