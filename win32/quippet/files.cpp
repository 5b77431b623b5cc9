// The client's files: existence tests, whole reads and reads of a share,
// appends that never leave a partial record, replacements that never leave a
// partial file, and the sizes, cuts, flushes and deletions the chat log's
// dump makes. Paths are UTF-8 here and UTF-16 at the calls, so a folder of
// any name serves.
#include "win32/quippet/win32_files.h"

#include <algorithm>

#include "win32/common/utf16_text.h"
#include "win32/common/whole_files.h"

namespace quippet::win32 {

namespace {

// Closes the handle when it goes out of scope.
class File {
public:
    File(const std::string& path, DWORD access, DWORD share, DWORD disposition)
        : handle_(CreateFileW(Utf16(path).c_str(), access, share, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~File() {
        if (IsOpen()) {
            CloseHandle(handle_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

    // One write of all the bytes; true only when every byte went out.
    bool WriteAll(std::string_view bytes) const {
        DWORD written = 0;
        return ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                           nullptr) &&
               written == bytes.size();
    }

private:
    HANDLE handle_;
};

}  // namespace

bool Win32Files::FileExists(const std::string& path) { return IsFile(Utf16(path)); }

std::optional<std::string> Win32Files::ReadFile(const std::string& path) {
    return ReadWholeFile(Utf16(path));
}

std::optional<std::string> Win32Files::ReadFilePart(const std::string& path, std::uint64_t offset,
                                                    std::size_t length) {
    const File file(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    LARGE_INTEGER size;
    if (!file.IsOpen() || !GetFileSizeEx(file.Get(), &size)) {
        return std::nullopt;
    }
    const auto total = static_cast<std::uint64_t>(size.QuadPart);
    if (offset >= total) {
        return std::string();
    }
    std::string part(static_cast<std::size_t>(std::min<std::uint64_t>(length, total - offset)),
                     '\0');
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN)) {
        return std::nullopt;
    }
    // One read takes at most what a DWORD counts.
    constexpr std::size_t kLargestRead = std::size_t{1} << 30;
    for (std::size_t done = 0; done < part.size();) {
        const auto wanted = static_cast<DWORD>(std::min(part.size() - done, kLargestRead));
        DWORD read = 0;
        if (!::ReadFile(file.Get(), part.data() + done, wanted, &read, nullptr) || read == 0) {
            return std::nullopt;
        }
        done += read;
    }
    return part;
}

bool Win32Files::AppendFile(const std::string& path, std::string_view bytes) {
    const File file(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    LARGE_INTEGER end;
    if (!file.IsOpen() || !SetFilePointerEx(file.Get(), LARGE_INTEGER{}, &end, FILE_END)) {
        return false;
    }
    if (file.WriteAll(bytes)) {
        return true;
    }
    // Cut back whatever part of the record went out.
    SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN);
    SetEndOfFile(file.Get());
    return false;
}

bool Win32Files::RewriteFile(const std::string& path, std::string_view bytes) {
    const std::string fresh = path + ".new";
    bool whole = false;
    {
        const File file(fresh, GENERIC_WRITE, 0, CREATE_ALWAYS);
        whole = file.IsOpen() && file.WriteAll(bytes) && FlushFileBuffers(file.Get());
    }
    if (whole && MoveFileExW(Utf16(fresh).c_str(), Utf16(path).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(Utf16(fresh).c_str());
    return false;
}

std::optional<std::uint64_t> Win32Files::FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Utf16(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

bool Win32Files::TruncateFile(const std::string& path, std::uint64_t length) {
    const File file(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(length);
    return file.IsOpen() && SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) &&
           SetEndOfFile(file.Get()) && FlushFileBuffers(file.Get());
}

bool Win32Files::FlushFile(const std::string& path) {
    const File file(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    return file.IsOpen() && FlushFileBuffers(file.Get());
}

bool Win32Files::RemoveFile(const std::string& path) {
    return DeleteFileW(Utf16(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace quippet::win32
