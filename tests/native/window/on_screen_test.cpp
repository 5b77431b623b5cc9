// A window restored from saved settings is put where the user can see it.
#include "window/on_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "client_fixture.h"
#include "records/settings_file.h"

namespace quippet::testing {
namespace {

// Checks that a saved window rectangle with no part on the work area is moved back onto it. A
// table tries OntoWorkArea on plain rectangles, including values at the ends of the int range. The
// last test sends such a place through a settings file, start-up and a new save, so the corrected
// rectangle must also replace the bad one on disk.
constexpr Rect kScreen{0, 0, 1920, 1040};

struct PlaceCase {
    const char* name;
    Rect saved;
    Rect workArea;
    Rect placed;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class OntoWorkAreaTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(OntoWorkAreaTest, MovesOnlyAWindowThatMissesTheWorkArea) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(OntoWorkArea(c.saved, c.workArea), c.placed);
}

// A window past the right edge goes flush against it: 1920 - 420 = 1500. One below goes to 1040 -
// 420 = 620. A left of exactly 1920 already misses, while 1800 still shows a part and stays. Sizes
// that are too large or negative become the work area's own, and an empty work area changes
// nothing. With INT_MAX - 10 the right end does not fit in an int, so it cannot be computed as a
// plain int sum.
INSTANTIATE_TEST_SUITE_P(
    Places, OntoWorkAreaTest,
    ::testing::Values(
        PlaceCase{"OnScreen", {80, 80, 420, 420}, kScreen, {80, 80, 420, 420}},
        PlaceCase{"PartlyOnScreen", {1800, 900, 420, 420}, kScreen, {1800, 900, 420, 420}},
        PlaceCase{"OffTheRight", {5000, 80, 420, 420}, kScreen, {1500, 80, 420, 420}},
        PlaceCase{"JustPastTheRightEdge", {1920, 80, 420, 420}, kScreen, {1500, 80, 420, 420}},
        PlaceCase{"AboveAndLeft", {-3000, -3000, 420, 420}, kScreen, {0, 0, 420, 420}},
        PlaceCase{"BelowButAcross", {80, 2000, 420, 420}, kScreen, {80, 620, 420, 420}},
        PlaceCase{"LargestValues", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, kScreen, kScreen},
        PlaceCase{"SmallestPlaces", {INT_MIN, INT_MIN, 420, 420}, kScreen, {0, 0, 420, 420}},
        PlaceCase{
            "EndPastTheLargestInt", {INT_MAX - 10, 80, 420, 420}, kScreen, {1500, 80, 420, 420}},
        PlaceCase{"NegativeWidth", {80, 80, -5, 420}, kScreen, {0, 80, 1920, 420}},
        PlaceCase{
            "WorkAreaAwayFromTheOrigin", {0, 0, 50, 40}, {100, 50, 800, 600}, {100, 50, 50, 40}},
        PlaceCase{"WorkAreaNotKnown", {5000, 5000, 420, 420}, {}, {5000, 5000, 420, 420}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OffScreenSettingsTest, AWindowSavedOffEveryScreenStartsOnTheWorkArea) {
    TestFrontEnd fe;
    Client client(fe);
    SettingsRecord saved;
    saved.serverAddress = "127.0.0.1";
    saved.userId = "Ann";
    saved.port = "54537";
    saved.mainTop = INT_MIN;
    saved.mainLeft = INT_MAX;
    saved.mainHeight = 420;
    saved.mainWidth = 420;
    // The file has to be in place before StartUp, which restores the window from it.
    fe.files[TestFrontEnd::Key("C:\\Program Files\\quippet\\QuippetC1.cfg")] =
        FormatSettings(saved);
    client.StartUp();
    EXPECT_EQ(fe.WindowRect(Control::MainWindow), (Rect{1500, 0, 420, 420}));
    // Saving overwrites the bad place, so the file read next holds what the client corrected.
    fe.ChooseMenuItem(MenuItem::SaveDefaults);
    const SettingsRecord kept =
        ParseSettings(*fe.File("C:\\Program Files\\quippet\\QuippetC1.cfg"));
    EXPECT_EQ(MainWindowOf(kept), (Rect{1500, 0, 420, 420})) << "and saved so";
}

}  // namespace
}  // namespace quippet::testing
