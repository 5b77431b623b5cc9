/*
 * Cuts the text into lines in one pass and collects the name and value views of each setting. The
 * first bad line ends the pass, and its error replaces the lines collected so far.
 */
#include "common/name_value_lines.h"

namespace quippet {

namespace {

std::string_view Trim(std::string_view text) {
    // Trimming "\r" as well lets a file with CRLF line ends read the same.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::variant<std::vector<NameValueLine>, SettingsError> ReadNameValueLines(std::string_view text) {
    std::vector<NameValueLine> lines;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto lineEnd = text.find('\n');
        const std::string_view line = Trim(text.substr(0, lineEnd));
        // A last line without "\n" empties the text, which ends the loop.
        text = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The first "=" splits the line: "a = b=c" gives "a" and "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return SettingsError{lineNumber, "expected Name = value"};
        }
        lines.push_back({lineNumber, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
    }
    return lines;
}

}  // namespace quippet
