// The chat wire's limits and fixed texts.
//
// The wire carries unframed texts: a client writes each of its lines with one
// send and no line end, and reads at most kMaxTextBytes per receive without
// ever joining two receives; each receive is one block to the client. A
// server therefore takes each read as one whole message and never sends a
// text that a client cannot take in one receive. Two lines that a client sends
// in quick succession can arrive in one read; they are then one message (a
// chat line whose text holds the second line): the client sends one line per
// send and pauses between sends.
#pragma once

#include <cstddef>
#include <string_view>

namespace quippet::protocol {

// The largest text either side takes in one go.
inline constexpr std::size_t kMaxTextBytes = 8182;

// The longest user ID.
inline constexpr std::size_t kMaxIdLength = 15;

// Sent by a logged-in client every five minutes; never answered.
inline constexpr std::string_view kKeepAlive = "*/*71";

inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace quippet::protocol
