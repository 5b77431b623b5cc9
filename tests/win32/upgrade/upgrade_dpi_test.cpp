// The utility's window on a 150 % display (this test's own Wine prefix at 144
// DPI, which new processes take): every place and size inside it is 1.5 times
// its 96-DPI figure, and its place on the screen keeps the rule it has at 96.
#include <gtest/gtest.h>

#include "upgrade/utility_under_test.h"
#include "win32/upgrade_qp/upgrade_window_ids.h"

namespace quippet::upgrade_e2e {
namespace {

namespace ids = upgrade_window;

constexpr DWORD kDpi = 144;

// Set before the test starts the utility, in this program's own prefix.
const bool kAt144Dpi = [] {
    HKEY desktop = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &desktop) !=
        ERROR_SUCCESS) {
        return false;
    }
    const LONG set = RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&kDpi), sizeof kDpi);
    RegCloseKey(desktop);
    return set == ERROR_SUCCESS;
}();

Rect OneAndAHalfTimes(const Rect& place) {
    return {place.left * 3 / 2, place.top * 3 / 2, place.width * 3 / 2, place.height * 3 / 2};
}

TEST(UpgradeDpiTest, TheWindowAndItsControlsStandAtOneAndAHalfTimesTheirPlaces) {
    ASSERT_TRUE(kAt144Dpi) << "the prefix was not set to 144 DPI";
    const UtilityFolder folder(BuiltFile("stand_in_client_1.exe"), 80);
    UtilityUnderTest utility(folder);
    const driver::Window& window = utility.Window();

    const Rect place = window.Place();
    EXPECT_EQ(place.width, 360);
    EXPECT_EQ(place.height, 225);
    EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - 720) / 2);
    EXPECT_EQ(place.top, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2);
    EXPECT_EQ(utility.Control(ids::kCheckButtonId).Place(), OneAndAHalfTimes({10, 10, 100, 20}));
    EXPECT_EQ(utility.Control(ids::kCloseButtonId).Place(), OneAndAHalfTimes({120, 10, 100, 20}));
    const Rect client = window.ClientArea();
    EXPECT_EQ(utility.Control(ids::kMessagePaneId).Place(),
              (Rect{0, 60, client.width, client.height - 90}));
}

}  // namespace
}  // namespace quippet::upgrade_e2e
