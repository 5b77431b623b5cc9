// A stand-in for the chat client in the upgrade tests: a small program whose
// builds differ only in the build text below (and their version records), so
// that a test can tell which copy is installed and see when the utility starts
// it. Each start appends its build and command line, in UTF-8, to
// "started.log" in its folder, which may be named in any script; while
// "hold.txt" is there, it keeps running (and so keeps its file in use).
#include <windows.h>

#include <string>

#include "win32/common/utf16_text.h"

#ifndef STAND_IN_BUILD
#error "STAND_IN_BUILD names the build"
#endif

const char standInBuild[] = STAND_IN_BUILD;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::wstring folder(32768, L'\0');
    folder.resize(GetModuleFileNameW(nullptr, folder.data(), static_cast<DWORD>(folder.size())));
    folder.erase(folder.rfind(L'\\') + 1);

    const std::string line =
        std::string(standInBuild) + " " + quippet::win32::Utf8(GetCommandLineW()) + "\r\n";
    const HANDLE log = CreateFileW((folder + L"started.log").c_str(), FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);

    while (GetFileAttributesW((folder + L"hold.txt").c_str()) != INVALID_FILE_ATTRIBUTES) {
        Sleep(50);
    }
    return 0;
}
