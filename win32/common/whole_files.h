#pragma once

#include <optional>
#include <string>

namespace quippet::win32 {

// Paths are UTF-8: a folder of any name serves.

// An entry of that name exists and is not a folder.
bool IsFile(const std::string& path);

// The whole file, read while others may read it too; nothing when it cannot
// be opened or read in full.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace quippet::win32
