#include "server/message.h"

#include <algorithm>

#include "protocol/wire.h"

namespace quippet::server {

namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// Tab, CR and LF are ordinary in chat text (typed text may hold CR LF pairs).
bool IsForbiddenControl(char c) { return IsControl(c) && c != '\t' && c != '\r' && c != '\n'; }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

Message ParseChatLine(std::string_view bytes) {
    const auto close = bytes.find('>');
    if (close == bytes.npos || close + 1 >= bytes.size() || bytes[close + 1] != ' ') {
        return Malformed::NotUnderstood;
    }
    return ChatLine{bytes.substr(1, close - 1), bytes.substr(close + 2)};
}

// The time text is whatever the sender's locale makes of the time: anything on
// one line without angle brackets.
Message ParseAwayLine(std::string_view bytes) {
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
    if (timeText.find_first_of("<>") != timeText.npos || idEnd == bytes.npos ||
        bytes.compare(idEnd, kAwayStart.size(), kAwayStart) != 0 ||
        idEnd + kAwayStart.size() > bytes.size() - kAwayEnd.size()) {
        return Malformed::NotUnderstood;
    }
    const auto idBegin = idStart + kIdStart.size();
    return AwayLine{bytes.substr(idBegin, idEnd - idBegin)};
}

}  // namespace

Message ParseMessage(std::string_view bytes) {
    if (bytes.size() > protocol::kMaxTextBytes) {
        return Malformed::TooLong;
    }
    if (std::ranges::any_of(bytes, IsForbiddenControl)) {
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

bool IsValidUserId(std::string_view id) {
    return !id.empty() && id.size() <= protocol::kMaxIdLength &&
           std::ranges::none_of(id, [](char c) { return IsControl(c) || c == '<' || c == '>'; });
}

Command CommandOf(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == text.npos) {
        return Command::None;
    }
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (text == "/LOGIN") {
        return Command::Login;
    }
    if (text == "/users") {
        return Command::Users;
    }
    if (text == "/away") {
        return Command::Away;
    }
    return text.starts_with('/') ? Command::Unknown : Command::None;
}

}  // namespace quippet::server
