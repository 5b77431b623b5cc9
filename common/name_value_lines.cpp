/*
 * Walks settings text line by line, cutting each at its first "="; the strict reader runs the
 * lenient one to the end, then drops every line if one failed.
 */
#include "common/name_value_lines.h"

#include <utility>

namespace quippet {

namespace {

// Strips "\r" too, so CRLF line ends leave nothing on a value.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

NameValueLines ReadEveryNameValueLine(std::string_view text) {
    NameValueLines read;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto lineEnd = text.find('\n');
        const std::string_view line = Trim(text.substr(0, lineEnd));
        // Without a last newline lineEnd is npos, and npos + 1 wraps to 0: substr would return the
        // same text and the loop would never end.
        text = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Later "=" stay in the value: "a = b=c" gives "a" and "b=c", while "= x" passes with an
        // empty name.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            read.errors.push_back({lineNumber, "expected Name = value"});
        } else {
            read.lines.push_back(
                {lineNumber, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
        }
    }
    return read;
}

std::variant<std::vector<NameValueLine>, SettingsError> ReadNameValueLines(std::string_view text) {
    NameValueLines read = ReadEveryNameValueLine(text);
    if (!read.errors.empty()) {
        return read.errors.front();
    }
    return std::move(read.lines);
}

}  // namespace quippet
