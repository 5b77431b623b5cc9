/*
 * Converts in two calls, the first only measuring.
 */
#include "win32/upgrade_qp/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace quippet::win32 {

std::wstring Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 1)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    // The length counts the terminator: "abc" gives 4, cut to 3. A failed measurement gives an
    // empty string.
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace quippet::win32
