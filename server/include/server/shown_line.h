// A line of an operator's file as an error message shows it: short, and with
// nothing in it that could upset a terminal or a log.
#pragma once

#include <string>
#include <string_view>

namespace quippet::server {

// At most kShownCharacters of the line in double quotes, control bytes and
// backslashes written as \xHH and \\, and "..." after the quotes when the
// line was cut.
inline constexpr std::size_t kShownCharacters = 80;
std::string ShownLine(std::string_view line);

// The text without a UTF-8 byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace quippet::server
