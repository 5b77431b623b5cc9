/*
 * Turns the history into text and back, one chat line per file line. Writing escapes backslashes
 * and line breaks, so that a bare LF can only be the end of an entry. Reading undoes this and
 * checks each line by the room's own rule for relaying; the first bad line rejects the whole file
 * with its number, and no partial history is returned.
 */
#include "server/history_file.h"

#include "server/message.h"

namespace quippet::server {

namespace {

constexpr std::string_view kFormatLine = "quippet-server history 1";

// Each escaped character and what stands for it after the backslash.
constexpr std::string_view kEscaped = "\\\r\n";
// Paired with kEscaped by position: CR is at index 1 there, so it is written with the "r" at index
// 1 here, and reading looks it up the other way round. Both strings must keep the same order and
// length.
constexpr std::string_view kEscapes = "\\rn";

}  // namespace

std::string HistoryFileText(const std::deque<std::string>& lines) {
    std::string text(kFormatLine);
    text += '\n';
    for (const auto& line : lines) {
        for (const char c : line) {
            if (const auto escaped = kEscaped.find(c); escaped != kEscaped.npos) {
                text.append(1, '\\').append(1, kEscapes[escaped]);
            } else {
                text += c;
            }
        }
        text += '\n';
    }
    return text;
}

std::variant<std::vector<std::string>, SettingsError> ParseHistoryFile(std::string_view text) {
    std::vector<std::string> lines;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        // Without a last LF, find gives npos and the minimum makes the line end with the text. A
        // last LF adds no empty line, because start then equals the size.
        const auto end = std::min(text.find('\n', start), text.size());
        const std::string_view written = text.substr(start, end - start);
        start = end + 1;
        if (++number == 1) {
            if (written != kFormatLine) {
                return SettingsError{number, "not a history file of this server"};
            }
            continue;
        }
        std::string line;
        for (std::size_t at = 0; at < written.size(); ++at) {
            if (written[at] != '\\') {
                line += written[at];
                continue;
            }
            // The increment consumes the escape character, so the second of two backslashes does
            // not start another escape. A backslash at the end of a line counts as an unknown
            // escape.
            const auto escape =
                at + 1 < written.size() ? kEscapes.find(written[++at]) : kEscapes.npos;
            if (escape == kEscapes.npos) {
                return SettingsError{number, "a backslash stands before neither \\, r nor n"};
            }
            line += kEscaped[escape];
        }
        if (!IsRelayedChatLine(line)) {
            return SettingsError{number, "not a chat line the server relays"};
        }
        lines.push_back(std::move(line));
    }
    return lines;  // an empty file holds no history
}

}  // namespace quippet::server
