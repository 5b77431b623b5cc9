/*
 * Starts a process and ties its life to a Program object. Start adds the quoted path and a default
 * folder and leaves the rest to StartCommandLine, which can also route the program's output into a
 * ProgramOutput. Destructor and move assignment go through Release, so a process does not outlive
 * the object that owns it.
 */
#include "driver/program.h"

#include <stdexcept>
#include <utility>

#include "win32/common/utf16_text.h"

namespace quippet::driver {

Program Program::Start(const std::filesystem::path& exe, std::string_view arguments,
                       const StartOptions& options) {
    std::string commandLine = "\"" + win32::Utf8(exe.wstring()) + "\"";
    if (!arguments.empty()) {
        commandLine.append(" ").append(arguments);
    }
    StartOptions inFolder = options;
    // Works on a copy of the options, so the caller's stay as they were.
    if (!inFolder.workingFolder) {
        inFolder.workingFolder = exe.parent_path();
    }
    return StartCommandLine(std::move(commandLine), inFolder);
}

Program Program::StartCommandLine(std::string commandLine, const StartOptions& options) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::unique_ptr<ProgramOutput> output;
    if (options.captureOutput) {
        output = std::make_unique<ProgramOutput>();
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        // Both streams share one write end, so normal output and error text arrive mixed in one
        // place.
        startup.hStdOutput = output->WriteEnd();
        startup.hStdError = output->WriteEnd();
    }
    PROCESS_INFORMATION info{};
    const std::wstring folder = options.workingFolder.value_or(".").wstring();
    std::wstring wide = win32::Utf16(commandLine);
    // Without an application name Windows takes the program from the first item of the command
    // line. It may write into that buffer, hence the non-const `wide`. Handles are inherited just
    // when output is captured, as the child needs the write end.
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, output != nullptr, 0, nullptr,
                        folder.c_str(), &startup, &info)) {
        throw std::runtime_error("cannot start " + commandLine + ": error " +
                                 std::to_string(GetLastError()));
    }
    CloseHandle(info.hThread);
    if (output) {
        output->StartReading();
    }
    return Program(info.hProcess, info.dwProcessId, std::move(output));
}

Program::Program(Program&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)),
      id_(std::exchange(other.id_, 0)),
      output_(std::move(other.output_)) {}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        Release();
        process_ = std::exchange(other.process_, nullptr);
        id_ = std::exchange(other.id_, 0);
        output_ = std::move(other.output_);
    }
    return *this;
}

Program::~Program() { Release(); }

void Program::Release() {
    // Null after a move: the new owner has the process, and there is nothing to kill here.
    if (process_ == nullptr) {
        return;
    }
    // Must come before CloseHandle, since Kill waits on the handle.
    Kill();
    CloseHandle(process_);
    process_ = nullptr;
    output_.reset();
}

bool Program::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Program::WaitForExit(std::chrono::milliseconds timeout) const {
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    // Asked for after the wait has succeeded, so even the code 259 (STILL_ACTIVE) is a real exit
    // code here.
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

const ProgramOutput& Program::Output() const {
    if (!output_) {
        throw std::logic_error("the program was started without captureOutput");
    }
    return *output_;
}

void Program::Kill() {
    if (Running()) {
        TerminateProcess(process_, 1);
        // TerminateProcess only begins the end; the process is gone when its handle is signalled.
        WaitForSingleObject(process_, INFINITE);
    }
}

}  // namespace quippet::driver
