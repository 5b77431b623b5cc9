// How the panes follow the main window's size.
#include "window/layout.h"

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

// --- The sizes alone ------------------------------------------------------------

struct MinimumCase {
    const char* name;
    int clientWidth;
    int clientHeight;
    Rect kept;  // from {80, 80, 400, 410}
};

class KeepMinimumSizeTest : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(KeepMinimumSizeTest, GrowsOnlyTheDirectionsThatFellBelow419) {
    const MinimumCase& c = GetParam();
    EXPECT_EQ(KeepMinimumSize({80, 80, 400, 410}, c.clientWidth, c.clientHeight), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeepMinimumSizeTest,
                         ::testing::Values(MinimumCase{"BothBig", 419, 419, {80, 80, 400, 410}},
                                           MinimumCase{"NarrowOnly", 418, 500, {80, 80, 420, 410}},
                                           MinimumCase{"LowOnly", 500, 418, {80, 80, 400, 420}},
                                           MinimumCase{"Both", 0, 0, {80, 80, 420, 420}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FollowCase {
    const char* name;
    int mainWidth;
    int clientWidth;
    int clientHeight;
    FollowingPanes panes;
};

class FollowSizeTest : public ::testing::TestWithParam<FollowCase> {};

// The panes as created, with an InputPane made taller and a ChatPane moved by hand:
// what the size does not decide stays.
constexpr FollowingPanes kBefore{
    {12, 97, 400, 140}, {10, 250, 400, 200}, {385, 0, 285, 90}, {14, 237, 380, 6}};

TEST_P(FollowSizeTest, PlacesThePanesForTheClientArea) {
    const FollowCase& c = GetParam();
    EXPECT_EQ(FollowSize(kBefore, c.mainWidth, c.clientWidth, c.clientHeight), c.panes);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FollowSizeTest,
    ::testing::Values(
        FollowCase{"Wide",
                   800,
                   784,
                   542,
                   {{12, 97, 764, 297}, {10, 402, 764, 200}, {385, 0, 320, 90}, {14, 396, 760, 6}}},
        FollowCase{"HalfWidthRoundsDownToEven",
                   801,
                   785,
                   542,
                   {{12, 97, 765, 297}, {10, 402, 765, 200}, {385, 0, 320, 90}, {14, 396, 761, 6}}},
        FollowCase{"HalfWidthRoundsUpToEven",
                   803,
                   787,
                   542,
                   {{12, 97, 767, 297}, {10, 402, 767, 200}, {385, 0, 322, 90}, {14, 396, 763, 6}}},
        FollowCase{
            "Smallest",
            420,
            404,
            362,
            {{12, 97, 384, 117}, {10, 222, 384, 200}, {385, 0, 130, 90}, {14, 216, 380, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::testing
