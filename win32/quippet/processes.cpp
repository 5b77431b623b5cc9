// Other programs and this process: starting programs, the command line, the
// instance rule's window search, the end of the process and sounds.
#include "win32/quippet/win32_shell.h"

namespace quippet::win32 {

bool Win32Shell::FindTopLevelWindow(std::string_view title) {
    return FindWindowA(nullptr, std::string(title).c_str()) != nullptr;
}

bool Win32Shell::StartProgram(const std::string& commandLine, const std::string& workingFolder) {
    // CreateProcessA may write into the command line.
    std::string line = commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                       nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                       &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return true;
    }
    return false;
}

std::string Win32Shell::CommandLine() { return GetCommandLineA(); }

void Win32Shell::ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

void Win32Shell::PlayWave(std::string_view name) {
    PlaySoundA(std::string(name).c_str(), nullptr, SND_ASYNC | SND_NOWAIT);
}

void Win32Shell::Beep(unsigned frequency, unsigned milliseconds) {
    ::Beep(frequency, milliseconds);
}

}  // namespace quippet::win32
