// Reading one incoming message: what kind of line it is and what it carries.
#pragma once

#include <string>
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

// Whether the text holds a control character other than tab, CR and LF.
bool HoldsForbiddenControl(std::string_view text);

// 1 to 15 characters without a blank at either end, without a character that
// shows nothing (a control, no-break or soft-hyphen character, or a byte that
// Windows-1252 leaves undefined), "<", ">", "[" or "]" (the client finds a
// user's address and away status by the first brackets), and without a phrase
// only the server sends.
bool IsValidUserId(std::string_view id);

// Whether a chat line would read to a client as a text of the server: it
// holds one of the server's phrases, or the start of an away entry (which,
// with ">>" anywhere else in its block, makes the block an away entry).
bool SpeaksAsServer(std::string_view chatLine);

// Whether an away line holds one of the server's phrases.
bool HoldsServerPhrase(std::string_view text);

enum class Command { None, Login, Users, Away, Message, Unknown };

// Whether the message is a chat line the room relays as it is: under a valid
// ID, no command, and nothing that speaks as the server.
bool IsRelayedChatLine(std::string_view message);

// The command a chat line's text carries. Blanks and line breaks around it do
// not count, so that a command typed after the client's left-over CR LF still
// works; "/msg" with what follows it is a private message; any other text
// starting with "/" is an unknown command.
Command CommandOf(std::string_view text);

// What follows "/msg" and its blanks in a private message: the ID and the
// text.
std::string_view MessageOf(std::string_view text);

}  // namespace quippet::server
