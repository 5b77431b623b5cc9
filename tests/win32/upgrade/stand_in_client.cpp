// A stand-in for the chat client in the upgrade tests: a small program whose
// builds differ only in the build text below, so that a test can tell which
// copy is installed and see when the utility starts it. Each start appends
// its build and command line to "started.log" in its folder; while "hold.txt"
// is there, it keeps running (and so keeps its file in use).
#include <windows.h>

#include <string>

#ifndef STAND_IN_BUILD
#error "STAND_IN_BUILD names the build"
#endif

const char standInBuild[] = STAND_IN_BUILD;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self, length);
    folder.erase(folder.rfind('\\') + 1);

    const std::string line = std::string(standInBuild) + " " + GetCommandLineA() + "\r\n";
    const HANDLE log = CreateFileA((folder + "started.log").c_str(), FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);

    while (GetFileAttributesA((folder + "hold.txt").c_str()) != INVALID_FILE_ATTRIBUTES) {
        Sleep(50);
    }
    return 0;
}
