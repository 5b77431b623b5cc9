#include "driver/program.h"

#include <stdexcept>
#include <utility>

namespace quippet::driver {

Program Program::Start(const std::filesystem::path& exe, std::string_view arguments,
                       const std::optional<std::filesystem::path>& workingFolder) {
    std::string commandLine = "\"" + exe.string() + "\"";
    if (!arguments.empty()) {
        commandLine.append(" ").append(arguments);
    }
    return StartCommandLine(std::move(commandLine), workingFolder.value_or(exe.parent_path()));
}

Program Program::StartCommandLine(std::string commandLine,
                                  const std::filesystem::path& workingFolder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const std::string folder = workingFolder.string();
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info)) {
        throw std::runtime_error("cannot start " + commandLine + ": error " +
                                 std::to_string(GetLastError()));
    }
    CloseHandle(info.hThread);
    return Program(info.hProcess, info.dwProcessId);
}

Program::Program(Program&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        Release();
        process_ = std::exchange(other.process_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Program::~Program() {
    Release();
}

void Program::Release() {
    if (process_ == nullptr) {
        return;
    }
    Kill();
    CloseHandle(process_);
    process_ = nullptr;
}

bool Program::Running() const {
    return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Program::WaitForExit(std::chrono::milliseconds timeout) const {
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

void Program::Kill() {
    if (Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, INFINITE);
    }
}

}  // namespace quippet::driver
