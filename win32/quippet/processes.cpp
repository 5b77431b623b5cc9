// Other programs and this process: starting programs, the command line, the
// instance rule's window search and the end of the process.
#include "win32/quippet/win32_front_end.h"

namespace quippet::win32 {

bool Win32FrontEnd::FindTopLevelWindow(std::string_view title) {
    return FindWindowA(nullptr, std::string(title).c_str()) != nullptr;
}

bool Win32FrontEnd::StartProgram(const std::string& commandLine, const std::string& workingFolder) {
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

std::string Win32FrontEnd::CommandLine() { return GetCommandLineA(); }

void Win32FrontEnd::ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

}  // namespace quippet::win32
