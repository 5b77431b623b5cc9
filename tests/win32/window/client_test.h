// The fixture of the client's end-to-end tests: a fresh copy of quippet.exe in a folder of
// its own, started as the user starts it, and its windows as the user meets them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>

#include "driver/client.h"
#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/wait.h"
#include "driver/window.h"
#include "window/controls.h"

namespace quippet::driver {

// Names a control of the roster in a failure message: its id and its initial text.
std::string NameOf(Control control);

class ClientTest : public testing::Test {
protected:
    // Starts a copy of the client from the test's folder without waiting for anything.
    Program StartCopy();
    // Starts the client and waits until it shows MainWindow; `main` is then that window.
    Program StartClient();

    Window Find(Control control) const { return ControlOf(main, control); }

    // Waits until `control`'s text is `expected`; returns the text it has then.
    std::string WaitForText(Control control, std::string_view expected,
                            std::chrono::milliseconds timeout = kDefaultTimeout) const;

    TestFolder folder;  // outlives the programs started in it
    Window main;
};

}  // namespace quippet::driver
