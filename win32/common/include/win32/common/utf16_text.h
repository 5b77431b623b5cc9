// The one place where text crosses between the core's UTF-8 and the UTF-16 of
// the Windows calls, for both programs.
#pragma once

#include <string>
#include <string_view>

namespace quippet::win32 {

// UTF-8 as UTF-16, for a wide (W) call; a byte that is no part of a valid
// UTF-8 character becomes U+FFFD.
std::wstring Utf16(std::string_view utf8);

// What a wide call gave, as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view utf16);

}  // namespace quippet::win32
