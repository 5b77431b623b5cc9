// The texts the server sends. None is longer than protocol::kMaxTextBytes: a list that
// would be longer is cut between its lines, never inside one.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quippet::server {

struct UserListing {
    std::string_view id;
    std::string_view address;
    std::string_view since;
};

// The header, then "<" + ID + "> " + address + " [" + since + "]" + CR LF per
// user in the given order. When they do not all fit, the first ones that do
// are listed, followed by a line telling how many were left out.
std::string UserListText(std::span<const UserListing> users);

// The away header, then the entries one per line, oldest first. When they do
// not all fit, the newest ones that do are listed.
std::string AwayListText(std::span<const std::string> entries);

// Answers to lines the server does not take, and its reasons for closing.
enum class Notice {
    NotLoggedIn,
    BadId,
    IdTaken,
    Impersonation,
    TooLong,
    ControlCharacters,
    NotUnderstood,
    ServerFull,
    LoginTimeout,
    IdleTimeout,
};

// What the user is told.
std::string_view NoticeText(Notice notice);
// What the operator's log says.
std::string_view NoticeLogText(Notice notice);

// The answer to a "/" command the server does not know.
std::string_view HelpText();

}  // namespace quippet::server
