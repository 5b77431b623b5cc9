/*
 * A reader thread moves bytes from the pipe into a string shared under a mutex, and wakes waiters
 * on each change.
 */
#include "driver/program_output.h"

#include <stdexcept>

namespace quippet::driver {

ProgramOutput::ProgramOutput() {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    if (!CreatePipe(&readEnd_, &writeEnd_, &inheritable, 0)) {
        throw std::runtime_error("cannot create an output pipe");
    }
    // The child should inherit only the write end, so the read end is excluded.
    SetHandleInformation(readEnd_, HANDLE_FLAG_INHERIT, 0);
}

ProgramOutput::~ProgramOutput() {
    // Still open only if StartReading never ran, for example when the process could not be
    // started.
    if (writeEnd_ != nullptr) {
        CloseHandle(writeEnd_);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
    CloseHandle(readEnd_);
}

void ProgramOutput::StartReading() {
    CloseHandle(writeEnd_);
    writeEnd_ = nullptr;
    reader_ = std::thread([this] { Read(); });
}

void ProgramOutput::Read() {
    char buffer[4096];
    DWORD count = 0;
    // Blocks without the lock, and fails once the last write end is closed.
    while (ReadFile(readEnd_, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        const std::lock_guard lock(mutex_);
        text_.append(buffer, count);
        changed_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

std::string ProgramOutput::Text() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

bool ProgramOutput::WaitFor(const std::function<bool(const std::string&)>& done,
                            std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The condition runs with the mutex held, so it must not call Text() on this object.
    changed_.wait_for(lock, timeout, [&] { return done(text_) || ended_; });
    return done(text_);
}

}  // namespace quippet::driver
