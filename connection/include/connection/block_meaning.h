// What the server's fixed phrases in one received block ask the client to do:
// a pure function of the block, which the window layer then carries out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quippet {

// One away or flash message for the away history.
struct AwayEntry {
    std::string text;    // the block, without its "Flash Msgs:" headers
    std::string status;  // what StatusBar shows of it
    friend bool operator==(const AwayEntry&, const AwayEntry&) = default;
};

struct BlockMeaning {
    // User-list requests to send: one for a login and one for a departure.
    int userListRequests = 0;
    // The new content of UsersPane when the block is the users list.
    std::optional<std::string> usersText;
    // The block holds flash messages (outside a history replay); their
    // headers are not part of the away entry.
    bool flashMessages = false;
    std::optional<AwayEntry> away;
    friend bool operator==(const BlockMeaning&, const BlockMeaning&) = default;
};

BlockMeaning MeaningOf(std::string_view block);

}  // namespace quippet
