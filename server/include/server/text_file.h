// Reading an operator's file whole, and replacing one so that a reader finds
// either the old text or the new, never a part, even after a power cut.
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

// Writes the text to a file of its own beside the file (created anew, never
// through a link or over a file that is there), puts it on disk and moves it
// over the file, then puts the folder on disk; gives why it could not,
// leaving the file as it was.
std::optional<std::string> ReplaceTextFile(const std::string& path, std::string_view text);

// Whether ReplaceTextFile could write beside the file: gives why not.
std::optional<std::string> CheckWritableBeside(const std::string& path);

// Removes the files beside `path` that a ReplaceTextFile cut short left there
// (a link among them is removed itself, never what it names).
void RemoveLeftoverTemporaries(const std::string& path);

}  // namespace quippet::server
