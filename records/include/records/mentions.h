// Which lines of a received block, as shown (UTF-8), are the user's own and
// which name the user: a chat
// line of another user ("<Other> text", once the block is split at its line
// ends) whose text holds the user's ID as a whole word, compared as
// characters, case ignored. The server's own texts (login
// notices, departures and away lines, which do not start with "<Other> ") and
// the lines of a history replay name no one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quippet {

struct Mention {
    std::size_t first;  // where the line starts in the block
    std::size_t end;    // where it ends, before its line end
    std::string sender;
    friend bool operator==(const Mention&, const Mention&) = default;
};

// The lines of `block` that mention `ownId`, in order; none for an empty ID.
// A users list is no chat: the caller does not ask for its lines.
std::vector<Mention> MentionsIn(std::string_view block, std::string_view ownId);

// The user's own chat lines in `block` as the server sends them back (the
// sender `ownId`, compared as MentionsIn compares it, so a line is never
// both), outside a history replay; none for an empty ID.
std::vector<Mention> OwnLinesIn(std::string_view block, std::string_view ownId);

}  // namespace quippet
