// Other programs and this process: starting programs, the command line, the
// instance rule's window search, the end of the process and sounds; texts
// and paths UTF-8 here, UTF-16 at the calls.
#include "win32/quippet/win32_shell.h"

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

bool Win32Shell::FindTopLevelWindow(std::string_view title) {
    return FindWindowW(nullptr, Utf16(title).c_str()) != nullptr;
}

bool Win32Shell::StartProgram(const std::string& commandLine, const std::string& workingFolder) {
    // CreateProcessW may write into the command line.
    std::wstring line = Utf16(commandLine);
    const std::wstring folder = Utf16(workingFolder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                       nullptr, folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        return true;
    }
    return false;
}

std::string Win32Shell::CommandLine() { return Utf8(GetCommandLineW()); }

void Win32Shell::ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

void Win32Shell::PlayWave(std::string_view name) {
    PlaySoundW(Utf16(name).c_str(), nullptr, SND_ASYNC | SND_NOWAIT);
}

void Win32Shell::Beep(unsigned frequency, unsigned milliseconds) {
    ::Beep(frequency, milliseconds);
}

}  // namespace quippet::win32
