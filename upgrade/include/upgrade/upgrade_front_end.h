// The upgrade utility's only door to the platform: its window, files and
// processes, its message loop with the core's Scheduler on it, as the
// client's, and the Windows Sockets calls it makes (SocketApi).
// The Win32 front end is the product; the test front end keeps windows and
// files in memory and runs a virtual clock over real loopback sockets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scheduler.h"
#include "platform/socket_api.h"

namespace quippet {

// The result of a step that can fail, with a reason a user can read.
struct StepResult {
    bool ok = true;
    std::string reason;

    static StepResult Done() { return {}; }
    static StepResult Failed(std::string why) { return {false, std::move(why)}; }
};

// What the window tells the utility; called on the GUI thread from the
// message loop.
class UpgradeEvents {
public:
    virtual ~UpgradeEvents() = default;
    virtual void OnCheckClick() = 0;
    // CloseButton, or the window's close request.
    virtual void OnCloseRequest() = 0;
};

// The downloaded copy, held open through one handle from the moment it is
// written until it is installed, so that nothing can swap the file between its
// check and its use: nobody else can open it meanwhile. Its steps may run on
// another thread than the one that made it, one at a time.
class DownloadFile {
public:
    // Closes the handle. A copy not moved over its target is deleted with it,
    // as it is when the process ends at any point before: no part of a
    // download is left behind.
    virtual ~DownloadFile() = default;
    // Writes the whole body from the start of the file and flushes it to disk.
    virtual StepResult Write(std::string_view bytes) = 0;
    // The whole file as it is on disk now, or nothing when it cannot be read.
    virtual std::optional<std::string> ReadBack() = 0;
    // Is this file, as it is on disk, a program signed by the maker unchanged?
    // `signerPins` are SHA-256 digests (lower-case hex) of the maker's
    // certificate or of its public key; the signer must match one of them.
    virtual StepResult CheckAuthenticity(const std::vector<std::string>& signerPins) = 0;
    // Moves this very file over `target` in one step, written through to
    // disk, and closes it; on failure `target` is left as it was.
    virtual StepResult ReplaceTarget(const std::string& target) = 0;
};

// The Scheduler runs the pauses a user sees (as timers) and the slow steps
// (elsewhere); the sockets are Windows Sockets 1.1.
class UpgradeFrontEnd : public virtual SocketApi {
public:
    ~UpgradeFrontEnd() override = default;

    // --- Time and the message loop ---------------------------------------------
    virtual Scheduler& Tasks() = 0;
    // Runs until the window is gone.
    virtual void RunMessageLoop() = 0;

    // --- Program and window --------------------------------------------------
    virtual void SetEvents(UpgradeEvents* events) = 0;
    virtual std::string CommandLine() = 0;
    // The window class of the program's windows and the shared control font.
    virtual void RegisterWindowClass() = 0;
    // Windows Sockets 1.1; its clean-up at the end of the message loop.
    virtual void StartSockets() = 0;
    virtual void CleanupSockets() = 0;
    // Builds UpgradeWindow, hidden, with its buttons, hints, MessagePane and
    // UpgradeStatusBar.
    virtual void BuildWindow() = 0;
    // Shows UpgradeWindow in its normal state at the size and place it was
    // built with, and paints it.
    virtual void ShowWindow() = 0;
    // A box owned by UpgradeWindow: caption "UPGRADE_QP", one OK button, no
    // icon, forced to the foreground. Returns when it is closed.
    virtual void MessageBox(std::string_view text) = 0;
    // Starts a program without waiting for it (normal priority, no
    // arguments beyond the command line).
    virtual void StartProgram(const std::string& commandLine) = 0;
    [[noreturn]] virtual void ExitProcess(int code) = 0;

    // --- MessagePane and UpgradeStatusBar -----------------------------------
    // Length of MessagePane's window text (a line break counts two).
    virtual long MessageTextLength() = 0;
    // Sets MessagePane's selection and scrolls the caret into view.
    virtual void SetMessageSelection(long start, long end) = 0;
    // Replaces MessagePane's selection by plain text, as an undoable change.
    virtual void ReplaceMessageSelection(std::string_view text) = 0;
    virtual void FocusMessagePane() = 0;
    virtual void ClearMessagePane() = 0;
    // The text fits on one line of MessagePane, also once the pane shows its
    // vertical scroll bar: it needs no scrolling sideways.
    virtual bool FitsMessageLine(std::string_view text) = 0;
    virtual void SetStatusText(std::string_view text) = 0;

    // --- Clock ---------------------------------------------------------------
    // The system's tick count in milliseconds (the test front end's follows
    // its virtual clock).
    virtual std::uint32_t TickCount() = 0;

    // --- Files ---------------------------------------------------------------
    // An entry of that name exists and is not a folder.
    virtual bool FileExists(const std::string& path) = 0;
    // The whole file, or nothing when it is absent or cannot be read. Any
    // thread may call it.
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // Creates the download file (truncating an old one), or says why not.
    virtual std::unique_ptr<DownloadFile> CreateDownloadFile(const std::string& path,
                                                             StepResult& failure) = 0;

    // --- The system's list of installed programs ------------------------------
    // When the list's entry for Quippet is the install in `folder`, the
    // version it shows becomes `version`; any other entry is left alone.
    virtual void RecordInstalledVersion(const std::string& folder, const std::string& version) = 0;
};

}  // namespace quippet
