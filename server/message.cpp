/*
 * Sorts the bytes of one message by shape into a keep-alive, a chat line, an away line or a reason
 * to refuse it, and reads the commands typed as chat text. Parsing looks at shape alone: whether
 * an ID may be used, or a line passes for the server's words, is asked separately, and the last
 * function joins all these tests. No state is kept between calls.
 */
#include "server/message.h"

#include <algorithm>

#include "protocol/phrases.h"
#include "protocol/wire.h"

namespace quippet::server {

namespace {

bool IsControl(char c) {
    // Where char is signed, a byte such as 0xE9 would be negative and count as below 0x20 without
    // the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// Tab, CR and LF are ordinary in chat text (typed text may hold CR LF pairs).
bool IsForbiddenControl(char c) { return IsControl(c) && c != '\t' && c != '\r' && c != '\n'; }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

Message ParseChatLine(std::string_view bytes) {
    // Relies on the caller having seen the leading '<'. In "<Ann> hi" the first '>' is at 4, so
    // the ID is the 3 bytes from 1 and the text starts at 6. An empty ID or text still parses.
    const auto close = bytes.find('>');
    if (close == bytes.npos || close + 1 >= bytes.size() || bytes[close + 1] != ' ') {
        return Malformed::NotUnderstood;
    }
    return ChatLine{bytes.substr(1, close - 1), bytes.substr(close + 2)};
}

// The time text is whatever the sender's locale makes of the time: anything on
// one line without angle brackets.
Message ParseAwayLine(std::string_view bytes) {
    // In "9:05 <Ann> <<hi>>" idStart is 4, the ID runs from 6 up to idEnd at 9, and the away text
    // starts at 13.
    constexpr std::string_view kIdStart = " <";
    constexpr std::string_view kAwayStart = "> <<";
    constexpr std::string_view kAwayEnd = ">>";
    const auto idStart = bytes.find(kIdStart);
    if (idStart == 0 || idStart == bytes.npos || !bytes.ends_with(kAwayEnd) ||
        HasLineBreak(bytes)) {
        return Malformed::NotUnderstood;
    }
    const auto timeText = bytes.substr(0, idStart);
    const auto idEnd = bytes.find('>', idStart + kIdStart.size());
    // The npos test must come before compare, which throws when its position is past the end.
    if (timeText.find_first_of("<>") != timeText.npos || idEnd == bytes.npos ||
        bytes.compare(idEnd, kAwayStart.size(), kAwayStart) != 0 ||
        idEnd + kAwayStart.size() > bytes.size() - kAwayEnd.size()) {
        return Malformed::NotUnderstood;
    }
    const auto idBegin = idStart + kIdStart.size();
    return AwayLine{bytes.substr(idBegin, idEnd - idBegin)};
}

// Characters that show nothing or look like a blank: a user could pass for
// another with them. The client draws the bytes Windows-1252 leaves undefined
// as nothing.
bool IsInvisible(char c) {
    constexpr std::string_view kInvisible = "\xa0\xad\x81\x8d\x8f\x90\x9d";
    return IsControl(c) || kInvisible.find(c) != kInvisible.npos;
}

bool IsIdCharacter(char c) {
    constexpr std::string_view kMarkers = "<>[]";
    return !IsInvisible(c) && kMarkers.find(c) == kMarkers.npos;
}

bool Holds(std::string_view text, std::string_view phrase) {
    return text.find(phrase) != text.npos;
}

}  // namespace

Message ParseMessage(std::string_view bytes) {
    // The order decides which reason is given: an overlong message with control characters is
    // TooLong. A text of exactly kMaxTextBytes passes.
    if (bytes.size() > protocol::kMaxTextBytes) {
        return Malformed::TooLong;
    }
    if (HoldsForbiddenControl(bytes)) {
        return Malformed::ControlCharacters;
    }
    if (bytes == protocol::kKeepAlive) {
        return KeepAlive{};
    }
    if (bytes.starts_with('<')) {
        return ParseChatLine(bytes);
    }
    return ParseAwayLine(bytes);
}

bool HoldsForbiddenControl(std::string_view text) {
    return std::ranges::any_of(text, IsForbiddenControl);
}

bool IsValidUserId(std::string_view id) {
    // The empty test guards front() and back(). Blanks inside an ID are allowed, at its ends not.
    return !id.empty() && id.size() <= protocol::kMaxIdLength && id.front() != ' ' &&
           id.back() != ' ' && std::ranges::all_of(id, IsIdCharacter) && !HoldsServerPhrase(id);
}

bool HoldsServerPhrase(std::string_view text) {
    return std::ranges::any_of(protocol::kReservedPhrases,
                               [text](std::string_view phrase) { return Holds(text, phrase); });
}

bool SpeaksAsServer(std::string_view chatLine) {
    return HoldsServerPhrase(chatLine) || Holds(chatLine, protocol::kAwayEntryStart);
}

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kMessageCommand = "/msg";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == text.npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

Command CommandOf(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) {
        return Command::None;
    }
    if (text == "/LOGIN") {
        return Command::Login;
    }
    if (text == "/users") {
        return Command::Users;
    }
    if (text == "/away") {
        return Command::Away;
    }
    // A lone "/msg" is a Message too, while "/msgs" or a tab after the word gives Unknown.
    if (text.starts_with(kMessageCommand) &&
        (text.size() == kMessageCommand.size() || text[kMessageCommand.size()] == ' ')) {
        return Command::Message;
    }
    return text.starts_with('/') ? Command::Unknown : Command::None;
}

std::string_view MessageOf(std::string_view text) {
    // Call only when CommandOf gave Message: substr throws on a trimmed text shorter than the
    // command.
    text = Trimmed(text).substr(kMessageCommand.size());
    // With nothing after the command the search gives npos, which min turns into the size, so the
    // result is empty.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

bool IsRelayedChatLine(std::string_view message) {
    const Message parsed = ParseMessage(message);
    const auto* line = std::get_if<ChatLine>(&parsed);
    return line != nullptr && IsValidUserId(line->id) && CommandOf(line->text) == Command::None &&
           !SpeaksAsServer(message);
}

}  // namespace quippet::server
