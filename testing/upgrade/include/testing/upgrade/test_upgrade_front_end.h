// The upgrade utility's test front end: window texts, message boxes, started
// programs and files in memory, the test platform's virtual clock, and real
// loopback sockets.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/posix_socket_api.h"
#include "testing/virtual_scheduler.h"
#include "upgrade/upgrade_front_end.h"

namespace quippet::testing {

// Thrown by ExitProcess, so that a test sees the end of the program.
struct ProcessExited {
    int code = 0;
};

class TestUpgradeFrontEnd : public UpgradeFrontEnd, public PosixSocketApi, public VirtualScheduler {
public:
    TestUpgradeFrontEnd();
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
    // The tick count at the virtual clock's start.
    std::uint32_t firstTick = 3'600'000;
    // Runs before each timer's task, with the tick count then: the tests' web
    // server is serviced there, as the utility waits between its steps.
    std::function<void(std::uint32_t tick)> beforeEachTimer;
    // Runs after each status text is shown.
    std::function<void(const std::string& text)> onStatus;
    // Queues a click, or anything the user or another program does, behind
    // what waits for the GUI thread; it runs once the message loop runs.
    void Post(Click click);
    using VirtualScheduler::Post;
    // Queues a click for when nothing else is left to happen, as a user
    // clicks who waits for the end of a check.
    void ClickOnceIdle(Click click) { clicksOnceIdle_.push_back(click); }
    // Runs a click now, as the window procedure would.
    void Deliver(Click click);

    // --- What the test looks at ------------------------------------------------
    std::string messageText;
    std::vector<std::string> statusTexts;    // every text, in order
    std::vector<std::uint32_t> statusTicks;  // the tick count as each was shown
    std::vector<std::string> messageBoxes;
    std::vector<std::string> startedPrograms;
    std::vector<std::vector<std::string>> pinsChecked;
    std::vector<std::string> resolvedNames;
    // Each folder and version RecordInstalledVersion was given.
    std::vector<std::pair<std::string, std::string>> recordedVersions;
    bool windowBuilt = false;
    bool windowShown = false;
    bool socketsStarted = false;
    bool socketsCleanedUp = false;
    bool messagePaneFocused = false;

    // Runs the utility from StartUp to its exit code.
    int Run();
    std::string StatusText() const { return statusTexts.empty() ? "" : statusTexts.back(); }
    // The tick count when the latest status text was shown.
    std::uint32_t StatusTick() const { return statusTicks.empty() ? 0 : statusTicks.back(); }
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
    void SetStatusText(std::string_view text) override;

    std::uint32_t TickCount() override { return firstTick + static_cast<std::uint32_t>(Now()); }

    bool FileExists(const std::string& path) override { return files.contains(path); }
    std::optional<std::string> ReadFile(const std::string& path) override;
    std::unique_ptr<DownloadFile> CreateDownloadFile(const std::string& path,
                                                     StepResult& failure) override;
    void RecordInstalledVersion(const std::string& folder, const std::string& version) override {
        recordedVersions.emplace_back(folder, version);
    }

    SocketHandle OpenStreamSocket() override;
    std::string ResolveIPv4(const std::string& name) override;

    // --- Scheduler ---------------------------------------------------------
    // Runs the virtual clock until nothing is left to happen: no click, no
    // timer and no answer on its way, no click once idle; then the loop
    // ends, as a destroyed window ends it.
    Scheduler& Tasks() override { return *this; }
    void RunMessageLoop() override;

private:
    UpgradeEvents* events_ = nullptr;
    std::deque<Click> clicksOnceIdle_;
    long selectionStart_ = 0;
    long selectionEnd_ = 0;
};

}  // namespace quippet::testing
