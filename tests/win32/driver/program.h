// One program under test, started the way the user's shell starts it: by its full path,
// in its own folder, with a command line of the test's choice.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "driver/wait.h"

namespace quippet::driver {

class Program {
public:
    // Runs `exe` with the command line `"<exe>" arguments` (just the quoted path when
    // `arguments` is empty) in `exe`'s folder, or in `workingFolder` when given.
    // Throws when the program cannot be started.
    static Program Start(const std::filesystem::path& exe, std::string_view arguments = {},
                         const std::optional<std::filesystem::path>& workingFolder = {});
    // Runs a program with exactly `commandLine`, e.g. a bare file name as its first item.
    static Program StartCommandLine(std::string commandLine,
                                    const std::filesystem::path& workingFolder);

    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Kills the program if it still runs and waits until it is gone.
    ~Program();

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }
    bool Running() const;

    // The exit code once the program has ended, or nothing if it still runs at `timeout`.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout) const;
    // Ends the program at once (exit code 1) and waits until it is gone.
    void Kill();

private:
    Program(HANDLE process, DWORD id) : process_(process), id_(id) {}
    void Release();

    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

}  // namespace quippet::driver
