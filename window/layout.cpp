// How the panes follow the main window's size.
#include <cmath>

#include "window/client.h"

namespace quippet {

void Client::LayoutMainWindow(int cw, int ch) {
    // Shrinking stops at an outer size of 420 x 420 (whose client area is
    // smaller than 419: the window is then moved only when its size changes).
    Rect main = widgets_.WindowRect(Control::MainWindow);
    const Rect before = main;
    if (cw < 419) {
        main.width = 420;
    }
    if (ch < 419) {
        main.height = 420;
    }
    if (main != before) {
        widgets_.Move(Control::MainWindow, main);
        main = widgets_.WindowRect(Control::MainWindow);
        // The panes follow the size the window ended at, not the refused one.
        widgets_.ClientSize(Control::MainWindow, cw, ch);
    }
    Rect chat = widgets_.WindowRect(Control::ChatPane);
    chat.height = ch - 245;
    chat.width = cw - 20;
    widgets_.Move(Control::ChatPane, chat);

    Rect input = widgets_.WindowRect(Control::InputPane);
    input.top = ch - 140;
    input.width = cw - 20;
    widgets_.Move(Control::InputPane, input);

    Rect users = widgets_.WindowRect(Control::UsersPane);
    users.width = static_cast<int>(std::nearbyint(main.width / 2.0)) - 80;
    widgets_.Move(Control::UsersPane, users);

    Rect bar = widgets_.WindowRect(Control::SplitterBar);
    bar.top = input.top - 6;
    bar.width = input.width - 4;
    widgets_.Move(Control::SplitterBar, bar);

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
