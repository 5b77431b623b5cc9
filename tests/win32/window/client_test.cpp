#include "client_test.h"

namespace quippet::driver {

std::string NameOf(Control control) {
    return "control id " + std::to_string(ControlId(control)) + " \"" +
           std::string(SpecOf(control).text) + "\"";
}

Program ClientTest::StartCopy() {
    if (!folder.Exists(kClientProgram)) {
        folder.CopyProgram(kClientProgram);
    }
    return Program::Start(folder / kClientProgram);
}

Program ClientTest::StartClient() {
    Program program = StartCopy();
    main = WaitForMainWindow(program.Id());
    EXPECT_TRUE(main) << "quippet.exe showed no main window";
    return program;
}

std::string ClientTest::WaitForText(Control control, std::string_view expected,
                                    std::chrono::milliseconds timeout) const {
    const Window window = Find(control);
    WaitUntil([&] { return window.Text() == expected; }, timeout);
    return window.Text();
}

}  // namespace quippet::driver
