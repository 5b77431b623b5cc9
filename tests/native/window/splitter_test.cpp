// The splitter bar: its range, its drag as pointer paths, and the split kept
// by resizes, the settings file and the next start.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "window/splitter.h"

namespace quippet::testing {
namespace {

// Tests the splitter bar in three steps: the arithmetic of RangeOf() and DraggedBarPosition() on
// tables of numbers, then drags of the client's own bar through mouse events, then the split as
// resizes, a save and a new start keep it. In SplitterTest a drag is Press(), some MoveBy() calls
// and Release(). MoveBy() counts from the press point, not from the previous move, so successive
// offsets do not add up. The split is recorded for saving when the drag ends.
struct RangeCase {
    std::string name;
    SplitterSpec record;
    int parentExtent;
    SplitRange range;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

// A horizontal bar moves up and down, so only the Y limits are set and the rest stays at its
// defaults.
SplitterSpec Horizontal(int minY, int maxY) {
    SplitterSpec record;
    record.minY = minY;
    record.maxY = maxY;
    return record;
}

// With vertical set, the X limits are the ones that count; one case below fills in Y limits to
// show that they are ignored.
SplitterSpec Vertical(int minX, int maxX) {
    SplitterSpec record;
    record.vertical = 1;
    record.minX = minX;
    record.maxX = maxX;
    return record;
}

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTest, KeepsTheBarShortOfItsLimit) {
    EXPECT_EQ(RangeOf(GetParam().record, GetParam().parentExtent), GetParam().range);
}

// The range ends 5 short of the upper limit: 300 gives 295. A limit of 0 means the parent's
// extent, so 400 gives 395; elsewhere the 999 shows that the extent is not used when a limit is
// set. With limits 95 and 90 the end would be 85, below the start, so it is raised to 95 and one
// place remains.
INSTANTIATE_TEST_SUITE_P(
    Limits, RangeTest,
    ::testing::Values(RangeCase{"Horizontal", Horizontal(95, 300), 999, {95, 295}},
                      RangeCase{
                          "NoLowerLimitIsTheParentsHeight", Horizontal(95, 0), 400, {95, 395}},
                      RangeCase{"Vertical", Vertical(10, 200), 999, {10, 195}},
                      RangeCase{"VerticalReadsNoHeights",
                                [] {
                                    SplitterSpec s = Vertical(10, 200);
                                    s.minY = 500;
                                    s.maxY = 9;
                                    return s;
                                }(),
                                999,
                                {10, 195}},
                      RangeCase{"NoRoomLeavesOnePlace", Horizontal(95, 90), 999, {95, 95}}),
    [](const auto& info) { return info.param.name; });

// A drag pressed at pointer 500 over a bar whose edge was at 200, in 95..295.
struct PathCase {
    std::string name;
    std::vector<int> pointer;
    // The bar position expected after each pointer position, so both lists need the same length.
    std::vector<int> bar;
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class DragPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DragPathTest, FollowsThePointerWithinTheRange) {
    std::vector<int> bar;
    for (int pointer : GetParam().pointer) {
        // The result is 200 plus the pointer's distance from 500, clamped to the range: 530 gives
        // 230, and 395 gives 95. Each call starts from the press values, not from the last result,
        // which is why 590 gives 290 even after 900 was stopped at 295.
        bar.push_back(DraggedBarPosition(200, 500, pointer, {95, 295}));
    }
    EXPECT_EQ(bar, GetParam().bar);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DragPathTest,
    ::testing::Values(
        PathCase{"StillPointer", {500, 500}, {200, 200}},
        PathCase{"DownAndBack", {510, 530, 490}, {210, 230, 190}},
        PathCase{"PastTheTopStopsThere", {420, 395, 300}, {120, 95, 95}},
        PathCase{"PastTheBottomStopsShortOfIt", {594, 595, 596, 900}, {294, 295, 295, 295}},
        // The bar does not drift from the pointer after a stop.
        PathCase{"BackFromBeyondTheEnd", {900, 590}, {295, 290}}),
    [](const auto& info) { return info.param.name; });

// Drags of the client's own bar.
class SplitterTest : public ClientTest {
protected:
    // The y of 500 has nothing to do with the bar's top at 237; only the distance from the press
    // counts.
    static constexpr Point kPress{100, 500};

    void Press(MouseButton button = MouseButton::Left) {
        fe.Mouse(Control::SplitterBar, {button, Press::Down}, kPress);
    }
    void Release(MouseButton button = MouseButton::Left) {
        fe.Mouse(Control::SplitterBar, {button, Press::Up}, fe.pointer);
    }
    // The 3 pixels sideways are there to show that a horizontal bar ignores them.
    void MoveBy(int dy) { fe.MovePointer({kPress.x + 3, kPress.y + dy}); }
    Rect Place(Control c) { return fe.WindowRect(c); }
    void Resize(int width, int height) {
        Rect r = fe.WindowRect(Control::MainWindow);
        r.width = width;
        r.height = height;
        fe.Move(Control::MainWindow, r);
    }
    // The bar's limits follow the client area, which can be smaller than the window height given
    // to Resize().
    int ClientHeight() {
        int cw = 0;
        int ch = 0;
        fe.ClientSize(Control::MainWindow, cw, ch);
        return ch;
    }
};

TEST_F(SplitterTest, TheBarIsFourPixelsHighWithTheFourWayArrow) {
    // The bar lies in the gap between the panes: ChatPane ends at 95 + 140 = 235 and InputPane
    // begins at 250.
    EXPECT_EQ(Place(Control::SplitterBar), (Rect{14, 237, 380, 4}));
    EXPECT_EQ(fe.pointerShapes[Control::SplitterBar], PointerShape::FourWayArrow);
}

TEST_F(SplitterTest, DraggingDownGrowsChatPaneAndMovesAndShrinksInputPane) {
    Press();
    EXPECT_EQ(fe.pointerHolder, Control::SplitterBar);
    EXPECT_EQ(fe.pointerShapes[Control::SplitterBar], PointerShape::UpDownArrow);
    MoveBy(7);
    // The total is 15, not 22, since both moves are measured from the press.
    MoveBy(15);
    Release();
    EXPECT_EQ(Place(Control::SplitterBar).top, 237 + 15);
    EXPECT_EQ(Place(Control::ChatPane), (Rect{10, 95, 400, 140 + 15}));
    // Top and height change by opposite amounts, so the lower edge stays at 265 + 95 = 360.
    EXPECT_EQ(Place(Control::InputPane), (Rect{10, 250 + 15, 400, 110 - 15}));
    EXPECT_FALSE(fe.pointerHolder.has_value());
    EXPECT_EQ(fe.pointerShapes[Control::SplitterBar], PointerShape::FourWayArrow);
}

TEST_F(SplitterTest, DraggingUpDoesTheOpposite) {
    // The right button drags just as the left one does.
    Press(MouseButton::Right);
    MoveBy(-60);
    Release(MouseButton::Right);
    EXPECT_EQ(Place(Control::ChatPane).height, 140 - 60);
    EXPECT_EQ(Place(Control::InputPane), (Rect{10, 250 - 60, 400, 110 + 60}));
}

// The range ends 5 pixels short of the lower limit of client height - 100,
// from the start on: before any size event too.
TEST_F(SplitterTest, TheBarStopsAtItsLimitsAndTheDragGoesOn) {
    Press();
    MoveBy(-500);
    EXPECT_EQ(Place(Control::SplitterBar).top, 95);
    // ChatPane begins at 95 too. Moving up by 237 - 95 = 142 would make its height 140 - 142 = -2,
    // so it is held at 0.
    EXPECT_EQ(Place(Control::ChatPane).height, 0);
    MoveBy(500);
    const int lowest = ClientHeight() - 100 - 5;
    EXPECT_EQ(Place(Control::SplitterBar).top, lowest);
    // This offset puts the bar 10 above its lowest place, counted from the press; a drag that had
    // ended at the limit would leave it there.
    MoveBy(lowest - 237 - 10);
    EXPECT_EQ(Place(Control::SplitterBar).top, lowest - 10) << "still dragging";
}

TEST_F(SplitterTest, ReleaseAnywhereOrLosingThePointerEndsTheDrag) {
    Press();
    MoveBy(10);
    fe.LosePointer();
    MoveBy(30);
    // The bar stays at 237 + 10 = 247, so the move by 30 came after the end of the drag.
    EXPECT_EQ(Place(Control::SplitterBar).top, 247);
    Press(MouseButton::Middle);
    MoveBy(-20);
    Release(MouseButton::Middle);
    MoveBy(-40);
    // The new drag starts from 247, giving 227, and the move after the release no longer counts.
    EXPECT_EQ(Place(Control::SplitterBar).top, 227);
}

TEST_F(SplitterTest, ASecondPressDuringTheDragChangesNothing) {
    Press();
    MoveBy(10);
    // The y of 900 is far from the first press. Had this press become the new starting point, the
    // next move would send the bar up to its limit instead of to 257.
    fe.Mouse(Control::SplitterBar, {MouseButton::Right, Press::Down}, {100, 900});
    MoveBy(20);
    EXPECT_EQ(Place(Control::SplitterBar).top, 257);
}

// Before the start the bar has no record yet.
TEST(SplitterRecordTest, ABarWithoutItsRecordIgnoresThePress) {
    TestFrontEnd fe;
    Client client{fe};
    fe.Mouse(Control::SplitterBar, {MouseButton::Left, Press::Down}, {100, 500});
    fe.MovePointer({100, 530});
    fe.Mouse(Control::SplitterBar, {MouseButton::Left, Press::Up}, fe.pointer);
    EXPECT_FALSE(fe.pointerHolder.has_value());
    EXPECT_TRUE(fe.messageBoxes.empty());
    EXPECT_EQ(fe.WindowRect(Control::SplitterBar), Rect{}) << "not moved";
}

TEST_F(SplitterTest, TheSplitIsRecordedWhenTheDragEnds) {
    Press();
    MoveBy(-40);
    // A save in the middle of a drag still writes the split from before it.
    EXPECT_EQ(SavedSettings().inputPaneTop, 250) << "not during the drag";
    Release();
    const SettingsRecord saved = SavedSettings();
    EXPECT_EQ(saved.inputPaneTop, 210);
    EXPECT_EQ(saved.chatPaneHeight, 100);
}

TEST_F(SplitterTest, AResizeKeepsTheSplitAndTheInputPaneAboveTheStatusBar) {
    Resize(600, 500);
    Press();
    MoveBy(-50);
    Release();
    Resize(800, 700);
    const int ch = ClientHeight();
    // Before the drag ChatPane would be ch - 245 high. The 50 dragged upwards move to InputPane,
    // and the added window height goes to ChatPane alone.
    EXPECT_EQ(Place(Control::ChatPane).height, ch - 245 - 50);
    EXPECT_EQ(Place(Control::InputPane).top, ch - 140 - 50);
    // From its top at ch - 190, a height of 160 ends InputPane at ch - 30.
    EXPECT_EQ(Place(Control::InputPane).height, 110 + 50);
    EXPECT_EQ(Place(Control::SplitterBar).top, ch - 146 - 50);
}

TEST_F(SplitterTest, AResizeMovesASplitThatNoLongerFitsIntoTheRange) {
    Resize(600, 900);
    Press();
    // InputPane grows to 110 + 400 = 510, more than the smaller window below has room for.
    MoveBy(-400);
    Release();
    Resize(600, 420);
    const int ch = ClientHeight();
    EXPECT_EQ(Place(Control::SplitterBar).top, 95);
    // The bar stops at 95, so InputPane gives up height instead of running past its lower edge at
    // ch - 30.
    EXPECT_EQ(Place(Control::InputPane).top + Place(Control::InputPane).height, ch - 30);
}

TEST_F(SplitterTest, TheNextStartRestoresTheSplitFromTheSettingsFile) {
    Resize(600, 500);
    Press();
    MoveBy(-50);
    Release();
    client.SaveSettings();

    TestFrontEnd next;
    // The copied files are all that passes from the first client to the second, so the split can
    // only come from the settings file.
    next.files = fe.files;
    Client restarted{next};
    restarted.StartUp();
    EXPECT_EQ(next.WindowRect(Control::InputPane), Place(Control::InputPane));
    EXPECT_EQ(next.WindowRect(Control::ChatPane), Place(Control::ChatPane));
    EXPECT_EQ(next.WindowRect(Control::SplitterBar).top, Place(Control::SplitterBar).top);
    Rect r = next.WindowRect(Control::MainWindow);
    // Resizing once more shows that the restored split was also recorded for the layout, not
    // merely applied to the windows once.
    r.height += 100;
    next.Move(Control::MainWindow, r);
    EXPECT_EQ(next.WindowRect(Control::InputPane).height, 110 + 50) << "and later resizes keep it";
}

}  // namespace
}  // namespace quippet::testing
