// The upgrade utility: its start-up, the two output operations of its window,
// the way out, and CheckForUpgrade, the work behind "Check for Upgrade".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "upgrade/http_reply.h"
#include "upgrade/upgrade_front_end.h"
#include "upgrade/upgrade_settings.h"

namespace quippet {

class UpgradeUtility : public UpgradeEvents {
public:
    explicit UpgradeUtility(UpgradeFrontEnd& frontEnd);

    // Runs the program; it ends through ExitProcess.
    void StartUp();

    // Starts the client when its file is there, then ends the process.
    void CloseUtility();

    // Downloads the client from the maker's server and installs it when it is
    // new and signed by the maker; ends the process after its final box,
    // returns after every failure. A click while a check runs is ignored.
    void CheckForUpgrade();

    void AppendMessage(std::string_view text);
    // AppendMessage for the utility's own longer texts, broken into lines that
    // MessagePane shows whole.
    void AppendWrapped(std::string_view text);
    void ShowStatus(std::string_view text);
    void PumpMessages();

    const std::string& programFolder() const { return programFolder_; }
    std::int32_t connectTries() const { return connectTries_; }

    void OnCheckClick() override { CheckForUpgrade(); }
    void OnCloseRequest() override { CloseUtility(); }

private:
    // The settings file beside the programs over the built-in settings; false
    // (after telling the user why) when the file cannot be used.
    bool LoadSettings(UpgradeSettings& settings);
    // Steps 2 to 7: a reply, or false after the failure has been shown.
    bool Download(SocketHandle socket, const UpgradeSettings& settings, ReceivedReply& reply);
    bool ConnectToServer(SocketHandle socket, const UpgradeSettings& settings);
    ReceivedReply ReceiveReply(SocketHandle socket, const UpgradeSettings& settings);
    // Step 8: ends the process unless the copy is refused or cannot be
    // installed.
    void InstallOrKeep(std::string_view program, const UpgradeSettings& settings);
    // The final box, the client started again, and the end of the process.
    void FinishAndRunClient(const std::string& outcome);
    void ReportUpgradeFailure(const std::string& reason);

    std::string PathOf(std::string_view name) const { return programFolder_ + std::string(name); }

    UpgradeFrontEnd& frontEnd_;
    std::string programFolder_;
    std::int32_t connectTries_ = 0;
    bool checking_ = false;
};

// A command line for a program path: in double quotes when it holds a space.
std::string CommandLineFor(const std::string& path);

}  // namespace quippet
