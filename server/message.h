// Reading one incoming message: what kind of line it is and what it carries.
#pragma once

#include <string_view>
#include <variant>

namespace quippet::server {

struct KeepAlive {};

// "<" + ID + ">" + one space + text; the ID is not checked here.
struct ChatLine {
    std::string_view id;
    std::string_view text;
};

// Time text + " <" + ID + "> <<" + away text + ">>".
struct AwayLine {
    std::string_view id;
};

enum class Malformed {
    TooLong,            // more than one text's worth of bytes
    ControlCharacters,  // a control character other than tab, CR and LF
    NotUnderstood,      // neither a chat line, an away line nor the keep-alive
};

using Message = std::variant<KeepAlive, ChatLine, AwayLine, Malformed>;

// The views in the result point into `bytes`.
Message ParseMessage(std::string_view bytes);

// 1 to 15 characters, none of them a control character, "<" or ">".
bool IsValidUserId(std::string_view id);

enum class Command { None, Login, Users, Away, Unknown };

// The command a chat line's text carries. Blanks and line breaks around it do
// not count, so that a command typed after the client's left-over CR LF still
// works; any other text starting with "/" is an unknown command.
Command CommandOf(std::string_view text);

}  // namespace quippet::server
