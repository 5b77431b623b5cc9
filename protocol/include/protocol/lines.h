// The lines the client and the server build.
#pragma once

#include <string>
#include <string_view>

namespace quippet::protocol {

// A chat line as the client sends it and the server relays it:
// "<" + ID + "> " + text.
std::string ChatLineText(std::string_view id, std::string_view text);

// An away line as the client sends it: time + " <" + ID + "> <<" + away + ">>".
std::string AwayLineText(std::string_view time, std::string_view id, std::string_view away);

// A login, as the server announces it: "<" + ID + "> just Logged In!".
std::string JoinedText(std::string_view id);

// A departure: "[" + ID + "] Left the Server!".
std::string LeftText(std::string_view id);

// An away line as the server relays it: "[" + ID + "] " + the line as it came.
std::string AwayRelayText(std::string_view id, std::string_view awayLine);

}  // namespace quippet::protocol
