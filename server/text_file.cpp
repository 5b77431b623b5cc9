/*
 * Reads a text file whole, and replaces one in such a way that a failed write leaves the old
 * contents in place. A replacement writes the new text to a temporary file in the same folder,
 * flushes and closes it, and moves it over the target; on failure the temporary is deleted.
 * CheckWritableBeside tries just the creating step, and RemoveLeftoverTemporaries deletes what an
 * interrupted run left behind. Windows and POSIX each have their own helpers under the same names,
 * so a change of behaviour has to be made in both.
 */
#include "server/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quippet::server {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Call it before anything else can change errno.
std::string LastError() { return std::strerror(errno); }

// What the temporary files beside `path` start with.
std::string TemporaryStem(const std::string& path) { return path + ".new"; }

#if defined(_WIN32)

std::string SystemError(DWORD error) { return "error " + std::to_string(error); }

// Creates a file of a name of its own beside `path`, never one that is there
// already (a file or a link); gives its name and handle.
std::optional<std::string> CreateTemporary(const std::string& path, std::string& name,
                                           HANDLE& file) {
    static unsigned counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        name = TemporaryStem(path) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount64()) + "-" + std::to_string(++counter);
        file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return std::nullopt;
        }
        // Only a name already taken is worth another try; another error, such as a missing folder,
        // would just come back.
        if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return "cannot create a file beside " + path + ": " + SystemError(GetLastError());
}

std::optional<std::string> TryCreatingBeside(const std::string& path) {
    std::string name;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (auto problem = CreateTemporary(path, name, file)) {
        return problem;
    }
    CloseHandle(file);
    DeleteFileA(name.c_str());
    return std::nullopt;
}

std::optional<std::string> WriteAndReplace(const std::string& path, std::string_view text) {
    std::string name;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (auto problem = CreateTemporary(path, name, file)) {
        return problem;
    }
    DWORD written = 0;
    // A text of 4 GiB or more loses its upper bits in the cast to DWORD; the comparison with the
    // full size then makes the write count as failed.
    const bool whole =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
        written == text.size() && FlushFileBuffers(file) != 0;
    // Read before CloseHandle, which can overwrite it. The file is opened without sharing, so it
    // must be closed before the move.
    const DWORD error = GetLastError();
    CloseHandle(file);
    std::optional<std::string> problem;
    if (!whole) {
        problem = "cannot write " + name + ": " + SystemError(error);
    } else if (!MoveFileExA(name.c_str(), path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        problem = "cannot replace " + path + ": " + SystemError(GetLastError());
    }
    if (problem) {
        DeleteFileA(name.c_str());
    }
    return problem;
}

#else

// Writes all of the text; false on an error.
bool WriteAll(int fd, std::string_view text) {
    // write may take only a part: after 4 of 10 bytes the loop goes on with the other 6. An
    // interrupted call returns -1, which max turns into 0, so nothing is skipped and the same
    // bytes are tried again.
    while (!text.empty()) {
        const auto written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno != EINTR) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(written, 0)));
    }
    return true;
}

// The rename is on disk only once the folder that holds the file is.
void SyncFolderOf(const std::string& path) {
    // A bare file name has no parent path and means the current folder. Failures here are ignored,
    // as the file has already been replaced.
    const auto folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// mkstemp creates the file anew (O_EXCL): a file or a link of that name
// already there is never opened.
std::optional<std::string> CreateTemporary(const std::string& path, std::string& name, int& fd) {
    name = TemporaryStem(path) + "-XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0) {
        return "cannot create a file beside " + path + ": " + LastError();
    }
    return std::nullopt;
}

std::optional<std::string> TryCreatingBeside(const std::string& path) {
    std::string name;
    int fd = -1;
    if (auto problem = CreateTemporary(path, name, fd)) {
        return problem;
    }
    ::close(fd);
    ::unlink(name.c_str());
    return std::nullopt;
}

std::optional<std::string> WriteAndReplace(const std::string& path, std::string_view text) {
    std::string name;
    int fd = -1;
    if (auto problem = CreateTemporary(path, name, fd)) {
        return problem;
    }
    // The contents have to be on disk before the rename; otherwise a crash could leave the
    // target's name on a file without its text.
    const bool whole = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved before close can change errno; when the write went well, the error reported below is
    // close's own.
    const std::string writeError = LastError();
    const bool closed = ::close(fd) == 0;
    std::optional<std::string> problem;
    if (!whole || !closed) {
        problem = "cannot write " + name + ": " + (whole ? LastError() : writeError);
    } else if (std::rename(name.c_str(), path.c_str()) != 0) {
        problem = "cannot replace " + path + ": " + LastError();
    }
    if (problem) {
        ::unlink(name.c_str());
        return problem;
    }
    SyncFolderOf(path);
    return std::nullopt;
}

#endif

}  // namespace

std::variant<std::string, FileError> ReadTextFile(const std::string& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return FileError{LastError()};
    }
    std::string text;
    char buffer[8192];
    // fread returns 0 both at the end and on an error, so ferror decides afterwards; on an error
    // the part already read is dropped.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get())) {
        text.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        return FileError{LastError()};
    }
    return text;
}

std::optional<std::string> ReplaceTextFile(const std::string& path, std::string_view text) {
    return WriteAndReplace(path, text);
}

std::optional<std::string> CheckWritableBeside(const std::string& path) {
    return TryCreatingBeside(path);
}

// Matches by the start of the name: for "bans.txt", files beginning with "bans.txt.new" go, even a
// temporary that is still being written, so run it while no replacement is under way. Errors in
// listing or removing are passed over without a message.
void RemoveLeftoverTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const auto folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::string stem = std::filesystem::path(TemporaryStem(path)).filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(stem)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);  // a link itself, not what it names
        }
    }
}

}  // namespace quippet::server
