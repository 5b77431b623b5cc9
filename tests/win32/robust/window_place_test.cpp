// A window position saved off every screen: the client starts where the user sees it.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <ostream>
#include <string>

#include "chat/chat_client.h"

namespace quippet::chat_test {
namespace {

// One saved window position. Only the settings lines in the map are passed on to SettingsText,
// keyed by their line number in the settings file.
struct PlaceCase {
    const char* name;
    std::map<int, std::string> geometryLines;  // settings lines 4 to 11
};

// googletest finds this overload through the argument's namespace and prints the case's name in a
// failure, not the raw bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WindowPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlaceTest, AWindowSavedOffEveryScreenStartsOnTheWorkArea) {
    ChatClient ann(SettingsText(GetParam().geometryLines));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    RECT place{};
    ASSERT_TRUE(GetWindowRect(ann.Main().Handle(), &place));
    RECT seen{};
    // IntersectRect returns nonzero only when the two rectangles share some area, so a window that
    // merely touches the edge of the work area fails. SPI_GETWORKAREA covers the primary monitor
    // alone, without its taskbar.
    EXPECT_TRUE(IntersectRect(&seen, &place, &work))
        << "window at " << place.left << "," << place.top << " to " << place.right << ","
        << place.bottom << "; work area to " << work.right << "," << work.bottom;
    EXPECT_TRUE(ann.Main().Visible());
    EXPECT_LE(place.right - place.left, work.right - work.left);
}

// The second case uses the limits of a 32-bit int, so arithmetic on the saved values overflows if
// done in int: 2147483647 - (-2147483648) is 4294967295.
INSTANTIATE_TEST_SUITE_P(Places, WindowPlaceTest,
                         ::testing::Values(PlaceCase{"FarBelowAndRight",
                                                     {{4, "100000"}, {5, "100000"}}},
                                           PlaceCase{"ExtremeValues",
                                                     {{4, "-2147483648"},
                                                      {5, "2147483647"},
                                                      {6, "2147483647"},
                                                      {7, "2147483647"},
                                                      {8, "-2147483648"},
                                                      {9, "2147483647"},
                                                      {10, "-2147483648"},
                                                      {11, "2147483647"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quippet::chat_test
