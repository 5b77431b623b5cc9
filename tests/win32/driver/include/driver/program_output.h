// What a console program under test writes to its standard output and error, collected
// from a pipe as it arrives.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "driver/wait.h"

namespace quippet::driver {

class ProgramOutput {
public:
    // Makes the pipe; WriteEnd() is for the child, inheritable.
    ProgramOutput();
    // Waits until every writer has closed the pipe (the program has ended).
    ~ProgramOutput();
    ProgramOutput(const ProgramOutput&) = delete;
    ProgramOutput& operator=(const ProgramOutput&) = delete;

    HANDLE WriteEnd() const { return writeEnd_; }
    // Closes this process's copy of the write end once the child holds its own, and
    // starts collecting.
    void StartReading();

    // Everything written so far (the Wine console ends lines with CR LF).
    std::string Text() const;
    // True as soon as `done(Text())` holds; false at `timeout` or when the output ended
    // without it.
    bool WaitFor(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds timeout = kDefaultTimeout) const;

private:
    void Read();

    HANDLE readEnd_ = nullptr;
    HANDLE writeEnd_ = nullptr;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string text_;
    bool ended_ = false;
};

}  // namespace quippet::driver
