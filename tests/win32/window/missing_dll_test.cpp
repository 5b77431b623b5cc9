// The client loads its dialog, shell and sound DLLs at their first use: without them it
// still starts, and a command that needs one fails as the call's own failure does.
#include <windows.h>

#include "client_test.h"
#include "driver/keyboard.h"

namespace quippet::driver {
namespace {

// Wine's own switch, for the program of this name in this test's private prefix: an
// empty load order disables the DLL, which then cannot be loaded.
constexpr char kOverrides[] = "Software\\Wine\\AppDefaults\\quippet.exe\\DllOverrides";
constexpr const char* kMissing[] = {"comdlg32", "shell32", "winmm"};

class MissingDllTest : public ClientTest {
protected:
    void SetUp() override {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kOverrides, 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &overrides_, nullptr),
                  ERROR_SUCCESS);
        for (const char* dll : kMissing) {
            RegSetValueExA(overrides_, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
        }
    }
    void TearDown() override {
        RegCloseKey(overrides_);
        RegDeleteKeyA(HKEY_CURRENT_USER, kOverrides);
    }

private:
    HKEY overrides_ = nullptr;
};

TEST_F(MissingDllTest, ClientStartsAndTheDialogsReportCancelled) {
    const struct {
        WORD key;
        const char* status;
    } cases[] = {
        {'B', "BGC change Canceled"},
        {'F', "Font change cancelled!"},
    };
    Program program = StartClient();
    ASSERT_TRUE(main);
    for (const auto& c : cases) {
        ASSERT_TRUE(SendChord(Find(Control::ChatPane), {VK_CONTROL, c.key}));
        EXPECT_EQ(WaitForText(Control::StatusBar, c.status), c.status);
        EXPECT_TRUE(program.Running());
    }
}

}  // namespace
}  // namespace quippet::driver
