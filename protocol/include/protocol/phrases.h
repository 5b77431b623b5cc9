// The server's fixed phrases: the client acts on each of them wherever it
// finds it in a block, so no user's text may hold one.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quippet::protocol {

// A users list starts with this header; the client drops the header's 19
// characters and shows the rest in its users pane.
inline constexpr std::string_view kUsersHeader = "*Users on Server*\r\n";
inline constexpr std::size_t kUsersHeaderLength = 19;
static_assert(kUsersHeader.size() == kUsersHeaderLength);

// What makes a block a users list.
inline constexpr std::string_view kUsersPhrase = "Users on Server";
// What makes a block a login or a departure, so the client asks for the list.
inline constexpr std::string_view kJoinedPhrase = "> just Logged In!";
inline constexpr std::string_view kLeftPhrase = "] Left the Server!";
// A block holding both is the history, never an away entry.
inline constexpr std::string_view kHistoryStart = "Start of History Buffer";
inline constexpr std::string_view kHistoryEnd = "End of History Buffer";

// The reply to "/away" starts with this header; the client takes it out and
// reads the rest as away entries.
inline constexpr std::string_view kFlashPhrase = "Flash Msgs:";
inline constexpr std::string_view kAwayHeader = "\r\nFlash Msgs:\r\n";

// A block holding the start of an away entry with its end after it is an away
// entry.
inline constexpr std::string_view kAwayEntryStart = "> <<";
inline constexpr std::string_view kAwayEntryEnd = ">>";

// The server's refusals start with this; a refusal of a login ends the
// connection. The client takes a block for a refusal of its login only when
// it is the first block to answer that login and starts with this.
inline constexpr std::string_view kRefusalStart = "Refused: ";
// The refusal of a login whose ID another connection holds. The server frees
// the ID once it finds that connection gone, so a client may try again.
inline constexpr std::string_view kIdTakenRefusal =
    "Refused: that ID, or one differing from it only in case, is already logged in. "
    "Connection closed.";
static_assert(kIdTakenRefusal.starts_with(kRefusalStart));
// The server's notice when it ends a connection of its own accord (a ban, no
// room): as the first answer to a login, it refuses it too.
inline constexpr std::string_view kClosingStart = "Closed: ";

// Only the server may send these.
inline constexpr std::array<std::string_view, 6> kReservedPhrases{
    kUsersPhrase, kJoinedPhrase, kLeftPhrase, kHistoryStart, kHistoryEnd, kFlashPhrase,
};

}  // namespace quippet::protocol
