// The client among the system's programs on Win32: the instance search, the
// command line, the end of the process, sounds, other programs, addresses and
// the resolver's host names.
#pragma once

#include "win32/quippet/platform.h"

#include "platform/shell.h"

namespace quippet::win32 {

class Win32Shell final : public Shell {
public:
    // processes.cpp
    bool FindTopLevelWindow(std::string_view title) override;
    std::string CommandLine() override;
    [[noreturn]] void ExitProcess(int code) override;
    bool StartProgram(const std::string& commandLine, const std::string& workingFolder) override;
    void PlayWave(std::string_view name) override;
    void Beep(unsigned frequency, unsigned milliseconds) override;
    // outside_programs.cpp
    std::string SystemFolder() override;
    void OpenAddress(const std::string& address) override;
    std::string HostNameOf(const std::string& address) override;
};

}  // namespace quippet::win32
