// The client on a platform where every call does nothing, answers empty or
// fails (no window, no file, no socket, no timer ever fires): it starts, and
// every command the user can reach runs to its end.
#include <gtest/gtest.h>

#include "testing/null_platform.h"
#include "testing/null_roles.h"
#include "testing/test_code_pages.h"
#include "window/client.h"
#include "window/command_table.h"

namespace quippet::testing {
namespace {

struct NullPlatform : NullForms,
                      NullControls,
                      NullPanes,
                      NullPointer,
                      NullMenus,
                      NullTray,
                      NullDialogs,
                      NullShell,
                      NullFiles,
                      NullScheduler,
                      NullNetwork,
                      NullTlsEngine,
                      AsciiCodePage {};

TEST(NullPlatformTest, StartsAndRunsEveryCommand) {
    NullPlatform platform;
    Client client{platform};
    client.StartUp();
    for (const Binding& binding : CommandBindings()) {
        // Ctrl+K ends the process at once, whatever the platform says.
        if (binding.command != &Client::ExitProgram) {
            (client.*binding.command)();
        }
    }
    client.OnLinkClick(Control::ChatPane, 0, 10);
}

}  // namespace
}  // namespace quippet::testing
