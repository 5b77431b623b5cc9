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

// The "Name = value" lines of the text, name and value trimmed of blanks.
// Blank lines and lines starting with "#" are skipped; any other line without
// "=" is an error. The views point into the text.
std::variant<std::vector<NameValueLine>, SettingsError> ReadNameValueLines(std::string_view text);

}  // namespace quippet
