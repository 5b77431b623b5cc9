// How the panes follow the main window's size.
#include "window/layout.h"

#include "client_fixture.h"

namespace quippet::testing {
namespace {

// Checks the layout that follows a change of the main window's size, first through the whole
// client and then on the bare calculations. The LayoutTest cases resize the main window on the
// test front end and compare the pane rectangles, and in some cases the saved settings, with
// offsets from the client area. The later table-driven tests call KeepMinimumSize and FollowSize
// directly with fixed numbers, so a wrong offset shows up there without any window. Both halves
// expect the same distances, so a changed distance has to be changed in both.
class LayoutTest : public ClientTest {
protected:
    // Resizes the main window's outer size as a user dragging its frame would.
    void Resize(int width, int height) {
        // Starting from the present rectangle keeps left and top, which is why the saved window is
        // still expected at 80, 80.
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
    // Asked for after the resize, because the panes are placed within the client area, while
    // Resize sets the outer size.
    fe.ClientSize(Control::MainWindow, cw, ch);
    EXPECT_EQ(fe.WindowRect(Control::ChatPane), (Rect{10, 95, cw - 20, ch - 245}));
    EXPECT_EQ(fe.WindowRect(Control::InputPane), (Rect{10, ch - 140, cw - 20, 110}));
    // This width comes from the outer width, not from cw: 800 / 2 - 80 is 320. Left, top and
    // height stay fixed.
    EXPECT_EQ(fe.WindowRect(Control::UsersPane), (Rect{385, 0, 800 / 2 - 80, 90}));
    EXPECT_EQ(fe.WindowRect(Control::SplitterBar), (Rect{14, ch - 146, cw - 24, 4}));
    const SettingsRecord saved = SavedSettings();
    EXPECT_EQ(MainWindowOf(saved), (Rect{80, 80, 800, 600}));
    EXPECT_EQ(saved.chatPaneHeight, ch - 245);
    EXPECT_EQ(saved.inputPaneTop, ch - 140);
}

TEST_F(LayoutTest, WindowCannotShrinkBelow420By420AndThePanesFitWhatItKept) {
    Resize(800, 600);
    // The earlier resize to 800 x 600 makes the window larger than the minimum first, so 420 can
    // only result from refusing 300 x 350.
    Resize(300, 350);
    const Rect main = fe.WindowRect(Control::MainWindow);
    EXPECT_EQ(main.width, 420);
    EXPECT_EQ(main.height, 420);
    // Laid out for the 420 x 420 window, not for the size that was refused.
    int cw = 0;
    int ch = 0;
    fe.ClientSize(Control::MainWindow, cw, ch);
    EXPECT_EQ(fe.WindowRect(Control::ChatPane), (Rect{10, 95, cw - 20, ch - 245}));
    EXPECT_EQ(fe.WindowRect(Control::InputPane).top, ch - 140);
    const SettingsRecord saved = SavedSettings();
    EXPECT_EQ(saved.mainWidth, 420);
    EXPECT_EQ(saved.chatPaneHeight, ch - 245);
}

TEST_F(LayoutTest, OddOuterWidthRoundsHalfOfItToEven) {
    Resize(801, 600);
    EXPECT_EQ(fe.WindowRect(Control::UsersPane).width, 400 - 80);  // 400.5 to even
    Resize(803, 600);
    EXPECT_EQ(fe.WindowRect(Control::UsersPane).width, 402 - 80);  // 401.5 to even
}

// A pane made taller by hand would otherwise reach under StatusBar.
TEST_F(LayoutTest, ASizeEventFillsTheInputPaneDownToTheStatusBar) {
    // The pane gets a height of 200 before the resize. Had that height survived, the pane would
    // end at ch + 60; ending at ch - 30 leaves it 110.
    Rect input = fe.WindowRect(Control::InputPane);
    input.height = 200;
    fe.Move(Control::InputPane, input);
    Resize(700, 700);
    int cw = 0;
    int ch = 0;
    fe.ClientSize(Control::MainWindow, cw, ch);
    const Rect placed = fe.WindowRect(Control::InputPane);
    EXPECT_EQ(placed.top, ch - 140);
    EXPECT_EQ(placed.top + placed.height, ch - 30);
}

// A drag stops 5 pixels short of the limit, the bar's own height and one more.
TEST_F(LayoutTest, ASizeEventSetsTheBarsLowerLimit) {
    Resize(700, 650);
    int cw = 0;
    int ch = 0;
    fe.ClientSize(Control::MainWindow, cw, ch);
    fe.Mouse(Control::SplitterBar, {MouseButton::Left, Press::Down}, {100, 500});
    // The pointer travels a full client height, much further than the bar can go. The bar starts
    // at ch - 146 and stops at ch - 105, so it moves just 41 pixels.
    fe.MovePointer({100, 500 + ch});
    EXPECT_EQ(fe.WindowRect(Control::SplitterBar).top, ch - 100 - 5);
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
    // The starting rectangle is itself smaller than 420 both ways, so the rows can tell whether
    // the client size or the rectangle decides.
    EXPECT_EQ(KeepMinimumSize({80, 80, 400, 410}, c.clientWidth, c.clientHeight), c.kept);
}

// The client size is compared with 419, but the outer size is set to 420. At 419 x 419 the 400 x
// 410 rectangle stays as it is; at a client width of 418 its width becomes 420 and its height
// stays 410. Left and top stay 80 in all four rows.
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
    // Offset of the split from its default place. It is added to ChatPane's height and to the tops
    // of InputPane and the bar, and taken from InputPane's height.
    int split;
    FollowingPanes panes;
};

class FollowSizeTest : public ::testing::TestWithParam<FollowCase> {};

// The panes as created, with an InputPane made taller and a ChatPane moved by hand:
// what the size does not decide stays; InputPane fills the room above StatusBar.
constexpr FollowingPanes kBefore{
    {12, 97, 400, 140}, {10, 250, 400, 200}, {385, 0, 285, 90}, {14, 237, 380, 6}};

TEST_P(FollowSizeTest, PlacesThePanesForTheClientArea) {
    const FollowCase& c = GetParam();
    EXPECT_EQ(FollowSize(kBefore, c.mainWidth, c.clientWidth, c.clientHeight, c.split), c.panes);
}

// In Wide, ChatPane's height is 542 - 245 = 297, InputPane's top 542 - 140 = 402 and the bar's top
// 542 - 146 = 396. InputPane ends at 542 - 30 = 512 whatever the split: with -50 it starts at 352
// and is 160 high. With -300 ChatPane would get 542 - 245 - 300 = -3, which is raised to 0, while
// InputPane and the bar still move by the full 300.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FollowSizeTest,
    ::testing::Values(
        FollowCase{"Wide",
                   800,
                   784,
                   542,
                   0,
                   {{12, 97, 764, 297}, {10, 402, 764, 110}, {385, 0, 320, 90}, {14, 396, 760, 6}}},
        FollowCase{"HalfWidthRoundsDownToEven",
                   801,
                   785,
                   542,
                   0,
                   {{12, 97, 765, 297}, {10, 402, 765, 110}, {385, 0, 320, 90}, {14, 396, 761, 6}}},
        FollowCase{"HalfWidthRoundsUpToEven",
                   803,
                   787,
                   542,
                   0,
                   {{12, 97, 767, 297}, {10, 402, 767, 110}, {385, 0, 322, 90}, {14, 396, 763, 6}}},
        FollowCase{"Smallest",
                   420,
                   404,
                   362,
                   0,
                   {{12, 97, 384, 117}, {10, 222, 384, 110}, {385, 0, 130, 90}, {14, 216, 380, 6}}},
        FollowCase{"SplitMovedUp",
                   800,
                   784,
                   542,
                   -50,
                   {{12, 97, 764, 247}, {10, 352, 764, 160}, {385, 0, 320, 90}, {14, 346, 760, 6}}},
        FollowCase{"SplitMovedDown",
                   800,
                   784,
                   542,
                   40,
                   {{12, 97, 764, 337}, {10, 442, 764, 70}, {385, 0, 320, 90}, {14, 436, 760, 6}}},
        FollowCase{"ChatPaneKeepsNoNegativeHeight",
                   800,
                   784,
                   542,
                   -300,
                   {{12, 97, 764, 0}, {10, 102, 764, 410}, {385, 0, 320, 90}, {14, 96, 760, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::testing
