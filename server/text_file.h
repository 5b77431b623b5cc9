// Reading an operator's file whole, and replacing one so that a reader finds
// either the old text or the new, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quippet::server {

struct FileError {
    std::string reason;
};

// The file's bytes, or why it cannot be read.
std::variant<std::string, FileError> ReadTextFile(const std::string& path);

// Writes the text beside the file and moves it over the file; gives why it
// could not, leaving the file as it was.
std::optional<std::string> ReplaceTextFile(const std::string& path, std::string_view text);

}  // namespace quippet::server
