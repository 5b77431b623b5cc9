// Stands in for the programs the client starts (the voice programs, the
// upgrade utility, Notepad, a browser): appends its command line and working
// folder, as one line "<command line>|<folder>", to the file that
// QUIPPET_RECORDER_LOG names, and ends.
#include <windows.h>

#include <array>
#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::array<char, MAX_PATH> log{};
    if (GetEnvironmentVariableA("QUIPPET_RECORDER_LOG", log.data(), log.size()) == 0) {
        return 2;
    }
    std::array<char, MAX_PATH> folder{};
    GetCurrentDirectoryA(folder.size(), folder.data());
    std::ofstream out(log.data(), std::ios::binary | std::ios::app);
    out << GetCommandLineA() << '|' << folder.data() << '\n';
    return out ? 0 : 1;
}
