// The message of the day: a file's text in the form the welcome carries it.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quippet::server {

// The text with its line ends as CR LF and none at its end, without the lines
// that start with "#" (the operator's comments) and a byte-order mark, or why
// a client cannot be shown it: a control character, a phrase of the server's, or more
// than fits in the welcome (MostMotdBytes()).
struct MotdError {
    std::string reason;
};
std::variant<std::string, MotdError> MotdText(std::string_view fileText);

}  // namespace quippet::server
