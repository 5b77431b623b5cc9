// Other programs the client hands work to: the shell for addresses and the
// system folder for its own programs.
#include "win32/quippet/win32_front_end.h"

#include <array>

namespace quippet::win32 {

std::string Win32FrontEnd::SystemFolder() {
    std::array<char, MAX_PATH> folder{};
    const UINT length = GetSystemDirectoryA(folder.data(), folder.size());
    if (length == 0 || length >= folder.size()) {
        return {};
    }
    return std::string(folder.data(), length) + "\\";
}

void Win32FrontEnd::OpenAddress(const std::string& address) {
    // The address is the "file" the shell opens with its scheme's program;
    // no command line is built from it here.
    ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace quippet::win32
