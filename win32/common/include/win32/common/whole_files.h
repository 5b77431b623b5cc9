// Existence tests and whole reads of files, by the platform's own (UTF-16)
// paths.
#pragma once

#include <optional>
#include <string>

namespace quippet::win32 {

// An entry of that name exists and is not a folder.
bool IsFile(const std::wstring& path);

// The whole file, read while others may read it too; nothing when it cannot
// be opened or read in full.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

}  // namespace quippet::win32
