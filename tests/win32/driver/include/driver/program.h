// One program under test, started the way the user's shell starts it: by its full path,
// in its own folder, with a command line of the test's choice.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "driver/program_output.h"
#include "driver/wait.h"

namespace quippet::driver {

struct StartOptions {
    // The current folder of the program; by default the folder of its executable.
    std::optional<std::filesystem::path> workingFolder;
    // Collect what a console program writes to its standard output and error.
    bool captureOutput = false;
};

class Program {
public:
    // Runs `exe`, whose folder may be named in any script, with the command line
    // `"<exe>" arguments` (just the quoted path when `arguments` is empty). Throws when
    // the program cannot be started.
    static Program Start(const std::filesystem::path& exe, std::string_view arguments = {},
                         const StartOptions& options = {});
    // Runs a program with exactly `commandLine` (UTF-8), e.g. a bare file name as its
    // first item (then give the working folder: the executable is looked for there).
    static Program StartCommandLine(std::string commandLine, const StartOptions& options);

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

    // The collected output; only for a program started with `captureOutput`.
    const ProgramOutput& Output() const;

private:
    Program(HANDLE process, DWORD id, std::unique_ptr<ProgramOutput> output)
        : process_(process), id_(id), output_(std::move(output)) {}
    void Release();

    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    std::unique_ptr<ProgramOutput> output_;
};

}  // namespace quippet::driver
