/*
 * Asks Win32 directly with UTF-16 paths and folds every failure into false or an empty optional,
 * so the reason for it does not reach the caller.
 */
#include "win32/common/whole_files.h"

#include <windows.h>

namespace quippet::win32 {

bool IsFile(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    // Looks the name up without opening the file; a wildcard would match its first entry.
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart < 0x7fffffff) {
        std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        // An empty file gives an empty string, not nullopt, and needs no read; a short read gives
        // nullopt.
        if (content.empty() ||
            (::ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr) &&
             read == content.size())) {
            bytes = std::move(content);
        }
    }
    CloseHandle(file);
    return bytes;
}

}  // namespace quippet::win32
