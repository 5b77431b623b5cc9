/*
 * Reads a whole file into a string, and replaces one by writing a sibling file and moving it into
 * place. When a file call fails, the system's reason comes back as text in the return value. The
 * steps of a replacement must keep their order: write, close, move, and on a failure remove the
 * sibling.
 */
#include "server/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quippet::server {

namespace {

// Drops the result of fclose, which suits a file that was only read; ReplaceTextFile needs that
// result and so holds a plain pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string LastError() { return std::strerror(errno); }

// Why the move failed, if it did.
std::optional<std::string> MoveOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    // rename() does not replace a file on Windows.
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return std::nullopt;
    }
    return "error " + std::to_string(GetLastError());
#else
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        return std::nullopt;
    }
    return LastError();
#endif
}

}  // namespace

std::variant<std::string, FileError> ReadTextFile(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return FileError{LastError()};
    }
    std::string text;
    char buffer[8192];
    // A file of 10000 bytes gives 8192, then 1808, then 0. Zero means the end or an error, so
    // ferror has to tell them apart afterwards.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get())) {
        text.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        return FileError{LastError()};
    }
    return text;
}

std::optional<std::string> ReplaceTextFile(const std::string& path, std::string_view text) {
    // In the same folder as the target, so that the rename normally stays within one file system.
    const std::string written = path + ".new";
    std::FILE* file = std::fopen(written.c_str(), "wb");
    if (file == nullptr) {
        return "cannot write " + written + ": " + LastError();
    }
    const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing writes out what stdio still buffers, so a full disk may show only here. It comes
    // after a short write too, and before the move, since Windows may refuse to move an open file.
    const bool closed = std::fclose(file) == 0;
    std::optional<std::string> problem;
    if (!whole || !closed) {
        problem = "cannot write " + written + ": " + LastError();
    } else if (auto moveProblem = MoveOver(written, path)) {
        problem = "cannot replace " + path + ": " + *moveProblem;
    }
    if (problem) {
        std::remove(written.c_str());
    }
    return problem;
}

}  // namespace quippet::server
