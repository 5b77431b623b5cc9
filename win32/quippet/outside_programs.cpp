// Other programs the client hands work to: the shell for addresses, the system
// folder for its own programs, and the resolver for a user's host name.
#include "win32/quippet/win32_shell.h"

#include <array>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

std::string Win32Shell::SystemFolder() {
    std::array<wchar_t, MAX_PATH> folder{};
    const UINT length = GetSystemDirectoryW(folder.data(), folder.size());
    if (length == 0 || length >= folder.size()) {
        return {};
    }
    return Utf8(std::wstring_view(folder.data(), length)) + "\\";
}

void Win32Shell::OpenAddress(const std::string& address) {
    // The address is the "file" the shell opens with its scheme's program;
    // no command line is built from it here.
    ShellExecuteW(nullptr, L"open", Utf16(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::string Win32Shell::HostNameOf(const std::string& address) {
    const unsigned long ip = inet_addr(address.c_str());
    const hostent* host = gethostbyaddr(reinterpret_cast<const char*>(&ip), 4, AF_INET);
    return host != nullptr && host->h_name != nullptr ? std::string(host->h_name) : std::string();
}

}  // namespace quippet::win32
