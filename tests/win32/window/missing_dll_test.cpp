// The client loads its dialog, shell, sound and TLS DLLs at their first use: without them
// it still starts, and a command that needs one fails as the call's own failure does.
#include <windows.h>

#include "client_test.h"
#include "driver/disabled_dlls.h"
#include "driver/keyboard.h"

namespace quippet::driver {
namespace {

// The DLLs the client loads on first use, none of them needed to start.
class MissingDllTest : public ClientTest {
private:
    DisabledDlls disabled_{"quippet.exe", {"comdlg32", "shell32", "winmm", "secur32"}};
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
