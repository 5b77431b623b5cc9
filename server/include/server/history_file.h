// The history file: the chat lines a newcomer is shown, kept across restarts.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/name_value_lines.h"

namespace quippet::server {

// A first line naming the format, then each chat line, oldest first, on a
// line of its own, with its backslashes, CRs and LFs written as "\\", "\r"
// and "\n".
std::string HistoryFileText(const std::deque<std::string>& lines);

// The chat lines of a history file; each must be a line the room would have
// relayed. An empty file holds none.
std::variant<std::vector<std::string>, SettingsError> ParseHistoryFile(std::string_view text);

}  // namespace quippet::server
