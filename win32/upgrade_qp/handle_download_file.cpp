/*
 * Keeps a download on a single open handle from creation to installation. The file is marked for
 * deletion at once, so a download given up at any point vanishes when the handle closes. Writing,
 * reading back and the authenticity check all use that handle, and ReplaceTarget lifts the mark
 * and renames the file over the target. ReplaceTarget closes the handle on success, so it has to
 * be the last operation.
 */
#include "win32/upgrade_qp/handle_download_file.h"

#include <algorithm>
#include <vector>

#include "system_error_text.h"
#include "win32/common/utf16_text.h"
#include "win32/upgrade_qp/authenticity_check.h"

namespace quippet::win32 {

namespace {

constexpr DWORD kMaxTransfer = 1u << 30;

// A file marked so is deleted once its last handle closes, by whatever ends
// it: the utility letting it go, or the end of the process.
bool MarkForDeletion(HANDLE file, bool deleteOnClose) {
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(deleteOnClose)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// Owns the handle given to it and closes it exactly once, in ReplaceTarget or in the destructor.
class HandleDownloadFile : public DownloadFile {
public:
    HandleDownloadFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~HandleDownloadFile() override { Release(); }

    // Replaces the whole content, whatever was written before.
    StepResult Write(std::string_view bytes) override {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) {
            return Failure("Cannot write ");
        }
        while (!bytes.empty()) {
            DWORD written = 0;
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kMaxTransfer));
            // A call may write less than asked, and the loop goes on with the rest. Zero bytes
            // written counts as failure, as the loop would otherwise never end.
            if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) {
                return Failure("Cannot write ");
            }
            bytes.remove_prefix(written);
        }
        // Cuts the file at the current position: after 100 bytes and then a Write of 60, the last
        // 40 would otherwise remain.
        if (!SetEndOfFile(handle_) || !FlushFileBuffers(handle_)) {
            return Failure("Cannot write ");
        }
        return StepResult::Done();
    }

    // Returns what the file holds now, rewinding first because Write leaves the position at the
    // end. An empty file gives an empty string, and a failure gives no value.
    std::optional<std::string> ReadBack() override {
        LARGE_INTEGER start{};
        LARGE_INTEGER size{};
        if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) ||
            !GetFileSizeEx(handle_, &size)) {
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD read = 0;
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kMaxTransfer));
            // Zero bytes read means the file ended before the size reported above, which is
            // treated as a failure.
            if (!::ReadFile(handle_, bytes.data() + done, chunk, &read, nullptr) || read == 0) {
                return std::nullopt;
            }
            done += read;
        }
        return bytes;
    }

    // Passes the open handle, so the file checked is the very one that ReplaceTarget renames.
    StepResult CheckAuthenticity(const std::vector<std::string>& signerPins) override {
        return CheckMakerSignature(handle_, path_, signerPins);
    }

    StepResult ReplaceTarget(const std::string& target) override {
        // The NT form of the full path, which the rename takes on every
        // version of the system.
        const std::wstring wide = Utf16(target);
        // With no buffer the call returns the length including the closing zero, with one the
        // length without it. For C:\a\b.exe that is 11, then 10, so a result not below the
        // buffer's size means failure.
        std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
        const DWORD length =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // The mark is lifted last, once the path is known, so a path that cannot be resolved
        // leaves the file still due for deletion. Left in place, the mark would delete the new
        // program when the handle closes.
        if (length == 0 || length >= full.size() || !MarkForDeletion(handle_, false)) {
            return StepResult::Failed("Cannot replace " + target + ": " +
                                      SystemErrorText(GetLastError()));
        }
        full.resize(length);
        const std::wstring name = L"\\??\\" + full;
        // FILE_RENAME_INFO already holds one character of the name, which leaves room for a zero
        // after it; the vector starts zeroed.
        std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
        auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        rename->ReplaceIfExists = TRUE;
        rename->RootDirectory = nullptr;
        // Counted in bytes, without the closing zero.
        rename->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
        std::copy(name.begin(), name.end(), rename->FileName);
        if (!SetFileInformationByHandle(handle_, FileRenameInfo, rename,
                                        static_cast<DWORD>(buffer.size()))) {
            // Saved first, because marking the file again can overwrite the last error.
            const DWORD error = GetLastError();
            MarkForDeletion(handle_, true);
            return StepResult::Failed("Cannot replace " + target + ": " + SystemErrorText(error));
        }
        // Written through: the new client is on disk before it is reported.
        FlushFileBuffers(handle_);
        Release();
        return StepResult::Done();
    }

private:
    // The deletion or the new client's file becomes visible to others once
    // the handle is closed.
    void Release() {
        // The invalid value records that the handle is closed, so the destructor does nothing
        // after a successful ReplaceTarget.
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

    // Reads the thread's last error, so no other system call may come between the failed one and
    // this.
    StepResult Failure(const std::string& what) const {
        return StepResult::Failed(what + path_ + ": " + SystemErrorText(GetLastError()));
    }

    HANDLE handle_;
    std::string path_;
};

}  // namespace

// Returns null and fills `failure` when the file cannot be set up; on success `failure` is left
// untouched.
std::unique_ptr<DownloadFile> CreateHandleDownloadFile(const std::string& path,
                                                       StepResult& failure) {
    const std::wstring wide = Utf16(path);
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure =
            StepResult::Failed("Cannot create " + path + ": " + SystemErrorText(GetLastError()));
        return nullptr;
    }
    if (!MarkForDeletion(handle, true)) {
        failure =
            StepResult::Failed("Cannot create " + path + ": " + SystemErrorText(GetLastError()));
        // The handle does not share deletion, so it must be closed before DeleteFileW can remove
        // the file.
        CloseHandle(handle);
        DeleteFileW(wide.c_str());
        return nullptr;
    }
    return std::make_unique<HandleDownloadFile>(handle, path);
}

}  // namespace quippet::win32
