// How the panes follow the main window's size.
#include "client_fixture.h"

namespace quippet::testing {
namespace {

class LayoutTest : public ClientTest {
protected:
    // Resizes the main window's outer size as a user dragging its frame would.
    void Resize(int width, int height) {
        Rect r = fe.WindowRect(Control::MainWindow);
        r.width = width;
        r.height = height;
        fe.Move(Control::MainWindow, r);
    }
};

TEST_F(LayoutTest, PanesFollowTheClientArea) {
    Resize(800, 600);
    int cw = 0;
    int ch = 0;
    fe.ClientSize(Control::MainWindow, cw, ch);
    EXPECT_EQ(fe.WindowRect(Control::ChatPane), (Rect{10, 95, cw - 20, ch - 245}));
    EXPECT_EQ(fe.WindowRect(Control::InputPane), (Rect{10, ch - 140, cw - 20, 110}));
    EXPECT_EQ(fe.WindowRect(Control::UsersPane), (Rect{385, 0, 800 / 2 - 80, 90}));
    EXPECT_EQ(fe.WindowRect(Control::SplitterBar), (Rect{14, ch - 146, cw - 24, 6}));
    EXPECT_EQ(client.geometry.mainWindow, (Rect{80, 80, 800, 600}));
    EXPECT_EQ(client.geometry.chatPaneHeight, ch - 245);
    EXPECT_EQ(client.geometry.inputPaneTop, ch - 140);
}

TEST_F(LayoutTest, WindowCannotShrinkBelow420By420AndThePanesFitWhatItKept) {
    Resize(800, 600);
    Resize(300, 350);
    const Rect main = fe.WindowRect(Control::MainWindow);
    EXPECT_EQ(main.width, 420);
    EXPECT_EQ(main.height, 420);
    EXPECT_EQ(client.geometry.mainWindow.width, 420);
    // Laid out for the 420 x 420 window, not for the size that was refused.
    int cw = 0;
    int ch = 0;
    fe.ClientSize(Control::MainWindow, cw, ch);
    EXPECT_EQ(fe.WindowRect(Control::ChatPane), (Rect{10, 95, cw - 20, ch - 245}));
    EXPECT_EQ(fe.WindowRect(Control::InputPane).top, ch - 140);
    EXPECT_EQ(client.geometry.chatPaneHeight, ch - 245);
}

TEST_F(LayoutTest, OddOuterWidthRoundsHalfOfItToEven) {
    Resize(801, 600);
    EXPECT_EQ(fe.WindowRect(Control::UsersPane).width, 400 - 80);  // 400.5 to even
    Resize(803, 600);
    EXPECT_EQ(fe.WindowRect(Control::UsersPane).width, 402 - 80);  // 401.5 to even
}

TEST_F(LayoutTest, ASizeEventKeepsTheInputPaneHeight) {
    Rect input = fe.WindowRect(Control::InputPane);
    input.height = 200;
    fe.Move(Control::InputPane, input);
    Resize(700, 700);
    EXPECT_EQ(fe.WindowRect(Control::InputPane).height, 200);
}

}  // namespace
}  // namespace quippet::testing
