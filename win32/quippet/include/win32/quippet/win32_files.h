// The client's files on Win32.
#pragma once

#include "win32/quippet/platform.h"

#include "platform/files.h"

namespace quippet::win32 {

class Win32Files final : public Files {
public:
    // files.cpp
    bool FileExists(const std::string& path) override;
    // The optional keeps an empty file, which is an empty string, apart from no result.
    std::optional<std::string> ReadFile(const std::string& path) override;
    // The offset is 64 bits wide even in a 32-bit build, so a part can start beyond 4 GiB, while
    // std::size_t bounds the length of one part.
    std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset,
                                            std::size_t length) override;
    bool AppendFile(const std::string& path, std::string_view bytes) override;
    bool RewriteFile(const std::string& path, std::string_view bytes) override;
    std::optional<std::uint64_t> FileSize(const std::string& path) override;
    bool TruncateFile(const std::string& path, std::uint64_t length) override;
    bool FlushFile(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
};

}  // namespace quippet::win32
