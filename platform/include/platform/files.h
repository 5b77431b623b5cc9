// The client's files (paths are ProgramFolder + name, Windows style), as one
// role of the front end. A pure interface; testing/null_roles.h has one whose
// every call fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quippet {

class Files {
public:
    virtual ~Files() = default;

    // An entry of that name exists and is not a folder.
    virtual bool FileExists(const std::string& path) = 0;
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // At most `length` bytes of the file from `offset` on: fewer at its end,
    // none from its end on; nothing when it cannot be read. A file of any
    // size is read this way a share at a time.
    virtual std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset,
                                                    std::size_t length) = 0;
    // Opens (creating it when missing) with others allowed to read, moves to
    // the end and appends in one write; false when nothing was written.
    virtual bool AppendFile(const std::string& path, std::string_view bytes) = 0;
    // Replaces the file by one holding exactly these bytes: the new content
    // is written beside it and moved over it only when whole.
    virtual bool RewriteFile(const std::string& path, std::string_view bytes) = 0;
    // The length of the file in bytes; nothing when it is missing or a folder.
    virtual std::optional<std::uint64_t> FileSize(const std::string& path) = 0;
    // Cuts the file back to its first `length` bytes, written through to disk.
    virtual bool TruncateFile(const std::string& path, std::uint64_t length) = 0;
    // Writes what the system still holds of the file through to disk.
    virtual bool FlushFile(const std::string& path) = 0;
    // Deletes the file; true when there is no file of that name afterwards.
    virtual bool RemoveFile(const std::string& path) = 0;
};

}  // namespace quippet
