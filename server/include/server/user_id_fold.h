// When two user IDs are the same ID: in case, and as a person reads them.
//
// IDs are single bytes in Windows-1252, the code page the chat client sends
// them in on a Western system; both folds cover every letter of that set.
#pragma once

#include <string>
#include <string_view>

namespace quippet::server {

// The ID with every letter of Windows-1252 in small letters ("ÉLAN" and
// "élan" are one ID).
std::string CaseFoldedUserId(std::string_view id);

// The ID as a person reads it: beside the case, accents dropped, dashes,
// quotes, dots and middle dots each made one, and the digits 0 and 1 made the
// letters o and l they pass for (with I and i, which pass for l). Two IDs with
// the same look are the same ID for the login and for the bans.
std::string LookOfUserId(std::string_view id);

}  // namespace quippet::server
