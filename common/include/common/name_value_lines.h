// The lines of a "Name = value" settings file, as the client's and the upgrade
// utility's settings files keep them.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quippet {

struct SettingsError {
    int line = 0;  // 1-based line of the file
    std::string reason;
};

struct NameValueLine {
    int line = 0;  // 1-based line of the file
    std::string_view name;
    std::string_view value;
};

struct NameValueLines {
    std::vector<NameValueLine> lines;
    std::vector<SettingsError> errors;  // in the order of the file
};

// The "Name = value" lines of the text, name and value trimmed of blanks,
// and an error for each line that is not one. Blank lines and lines starting
// with "#" are skipped; any other line without "=" is an error. The views
// point into the text.
NameValueLines ReadEveryNameValueLine(std::string_view text);

// The same lines, or the first error.
std::variant<std::vector<NameValueLine>, SettingsError> ReadNameValueLines(std::string_view text);

}  // namespace quippet
