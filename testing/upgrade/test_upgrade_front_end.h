// The upgrade utility's test front end: window texts, message boxes, started
// programs and files in memory, a virtual clock, and real loopback sockets.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/posix_socket_api.h"
#include "upgrade/upgrade_front_end.h"

namespace quippet::testing {

// Thrown by ExitProcess, so that a test sees the end of the program.
struct ProcessExited {
    int code = 0;
};

class TestUpgradeFrontEnd : public UpgradeFrontEnd, public PosixSocketApi {
public:
    enum class Click { Check, Close };

    // --- What the test sets up ------------------------------------------------
    std::string commandLine = "C:\\Quippet\\upgrade_qp.exe";
    std::map<std::string, std::string> files;
    // Programs that pass the authenticity check.
    std::set<std::string> makerSignedPrograms;
    // Failures of the download file's steps, as the platform reports them.
    std::string createDownloadFailure;
    std::string writeFailure;
    std::string replaceFailure;
    bool readBackAltered = false;
    bool socketCreationFails = false;
    // How many characters a line of MessagePane shows.
    std::size_t messagePaneColumns = 200;
    // Host names the resolver knows; a dotted address resolves to itself,
    // anything else to nothing, so no test ever asks a real name server.
    std::map<std::string, std::string> hostAddresses;
    // Runs after every sleep, with the virtual clock already moved on.
    std::function<void(std::uint32_t tick)> afterSleep;
    // Queues a click, or anything the user or another program does, for the
    // message loop or the next drain.
    void Post(Click click);
    // Runs a click now, as the window procedure would.
    void Deliver(Click click);
    void Post(std::function<void()> happening) { queue_.push_back(std::move(happening)); }

    // --- What the test looks at ------------------------------------------------
    std::string messageText;
    std::vector<std::string> statusTexts;  // every text, in order
    std::vector<std::string> messageBoxes;
    std::vector<std::string> startedPrograms;
    std::vector<std::vector<std::string>> pinsChecked;
    std::vector<std::string> resolvedNames;
    bool windowBuilt = false;
    bool windowShown = false;
    bool socketsStarted = false;
    bool socketsCleanedUp = false;
    bool messagePaneFocused = false;
    int drains = 0;
    std::uint32_t tick = 3'600'000;

    // Runs the utility from StartUp to its exit code.
    int Run();
    std::string StatusText() const { return statusTexts.empty() ? "" : statusTexts.back(); }
    // MessagePane's lines, without their line ends.
    std::vector<std::string> MessageLines() const;

    // --- UpgradeFrontEnd ---------------------------------------------------
    void SetEvents(UpgradeEvents* events) override { events_ = events; }
    std::string CommandLine() override { return commandLine; }
    void RegisterWindowClass() override {}
    void StartSockets() override { socketsStarted = true; }
    void CleanupSockets() override { socketsCleanedUp = true; }
    void BuildWindow() override { windowBuilt = true; }
    void ShowWindow() override { windowShown = true; }
    // Runs the queued clicks; ends, like a destroyed window, when none is left.
    void RunMessageLoop() override;
    void DrainMessages() override;
    void MessageBox(std::string_view text) override { messageBoxes.emplace_back(text); }
    void StartProgram(const std::string& commandLine) override {
        startedPrograms.push_back(commandLine);
    }
    [[noreturn]] void ExitProcess(int code) override { throw ProcessExited{code}; }

    long MessageTextLength() override { return static_cast<long>(messageText.size()); }
    void SetMessageSelection(long start, long end) override;
    void ReplaceMessageSelection(std::string_view text) override;
    void FocusMessagePane() override { messagePaneFocused = true; }
    void ClearMessagePane() override;
    bool FitsMessageLine(std::string_view text) override {
        return text.size() <= messagePaneColumns;
    }
    void SetStatusText(std::string_view text) override { statusTexts.emplace_back(text); }

    void Sleep(unsigned milliseconds) override;
    std::uint32_t TickCount() override { return tick; }

    bool FileExists(const std::string& path) override { return files.contains(path); }
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::unique_ptr<DownloadFile> CreateDownloadFile(const std::string& path,
                                                     StepResult& failure) override;

    SocketHandle OpenStreamSocket() override;
    std::string ResolveIPv4(const std::string& name) override;

private:
    UpgradeEvents* events_ = nullptr;
    std::deque<std::function<void()>> queue_;
    long selectionStart_ = 0;
    long selectionEnd_ = 0;
};

}  // namespace quippet::testing
