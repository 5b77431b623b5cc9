#pragma once

#include <string>

namespace quippet::win32 {

// An ANSI text (a path) in UTF-16, for the calls that take only wide text.
std::wstring Wide(const std::string& text);

}  // namespace quippet::win32
