// The texts the server sends. None is longer than protocol::kMaxTextBytes: a list that
// would be longer is cut between its lines, never inside one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {

struct UserListing {
    std::string_view id;
    std::string_view address;
    std::string_view since;
};

// The header, then "<" + ID + "> " + address + " [" + since + "]" + CR LF per
// user in the given order (the address "-" when it is kept private). When they do not all fit, the
// first ones that do are listed, followed by a line telling how many were left out.
std::string UserListText(std::span<const UserListing> users);

// The longest relayed away line: one that fits in the away list on its own.
inline constexpr std::size_t kMaxAwayRelayBytes =
    protocol::kMaxTextBytes - protocol::kAwayHeader.size() - protocol::kLineEnd.size();

// The away header, then the entries one per line, oldest first; when they do
// not all fit, the newest ones that do, and only they are read. With no
// entries, the header and a line saying so.
std::string AwayListText(std::span<const std::string> entries);

// Answers to lines the server does not take, and its reasons for closing.
enum class Notice {
    NotLoggedIn,
    BadId,
    IdTaken,
    Impersonation,
    ServerPhrase,
    TooLong,
    AwayTooLong,
    ControlCharacters,
    NotUnderstood,
    ServerFull,
    AddressBusy,
    MadeRoom,
    Banned,
    IdBanned,
    Flooding,
    LoginTimeout,
    IdleTimeout,
    NoSuchUser,      // a private message to an ID nobody is logged in under
    EmptyMessage,    // a private message without a text
    TooManyRefused,  // so many lines refused in a short time that the connection is closed
    HeldOff,         // from an address whose connection was closed for that, a while ago
    Stopping,        // the server is stopping
};

// What the user is told.
std::string_view NoticeText(Notice notice);
// What the operator's log says.
std::string_view NoticeLogText(Notice notice);

// A private message as its recipient and its sender see it: a chat line of
// the sender, so that every client shows it as one and finds the recipient's
// ID in it: "<Ann> (to Bob) text".
std::string PrivateLineText(std::string_view from, std::string_view to, std::string_view text);

// The refusal of a login whose ID looks like that of a logged-in user
// (`resembled`) without being the same but for case.
std::string LookAlikeRefusal(std::string_view resembled);

// The answer to a "/" command the server does not know.
std::string_view HelpText();

}  // namespace quippet::server
