// The upgrade utility: its start-up, the two output operations of its window,
// the way out, and CheckForUpgrade, the work behind "Check for Upgrade".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/timer.h"
#include "upgrade/upgrade_front_end.h"
#include "upgrade/upgrade_settings.h"

namespace quippet {

// A check runs as steps on the GUI thread, each short: a pause the user sees
// is a timer, and the look-up, the connect and the file steps run elsewhere
// and post their outcome back, so the window answers at every moment and
// Close ends the program at once.
class UpgradeUtility : public UpgradeEvents {
public:
    explicit UpgradeUtility(UpgradeFrontEnd& frontEnd);
    ~UpgradeUtility() override;
    UpgradeUtility(const UpgradeUtility&) = delete;
    UpgradeUtility& operator=(const UpgradeUtility&) = delete;

    // Runs the program; it ends through ExitProcess.
    void StartUp();

    // Starts the client when its file is there, then ends the process.
    void CloseUtility();

    // Starts a check: it downloads the client from the maker's server and
    // installs it when it is new and signed by the maker, then ends the
    // process after its final box; after a failure the utility stays open. A
    // click while a check runs is ignored.
    void CheckForUpgrade();

    void AppendMessage(std::string_view text);
    // AppendMessage for the utility's own longer texts, broken into lines that
    // MessagePane shows whole.
    void AppendWrapped(std::string_view text);
    void ShowStatus(std::string_view text);

    void OnCheckClick() override { CheckForUpgrade(); }
    void OnCloseRequest() override { CloseUtility(); }

private:
    struct Check;

    // The settings file beside the programs over the built-in settings; false
    // (after telling the user why) when the file cannot be used.
    bool LoadSettings(UpgradeSettings& settings);

    // Steps 3 to 7 (check_for_upgrade.cpp): the tries, the request and the
    // receive phase, each poll 20 ms after the one before.
    void NextTry();
    void TryToConnect();
    void SendRequest();
    void StartReceiving();
    void Poll();
    void Received();

    // Step 8 (install_or_keep.cpp).
    void InstallOrKeep(std::string_view program);
    void JudgeDownload();
    void Install(const std::string& version);
    // The final box, the client started again, and the end of the process.
    void FinishAndRunClient(const std::string& outcome);
    void ReportUpgradeFailure(const std::string& reason);

    // Step 9: the socket shut down and closed, the check over. The last thing
    // a step does.
    void EndCheck();

    // Runs `then` after `ms` on the check's timer.
    void After(unsigned ms, Timer::Handler then);
    // Runs `work` off the GUI thread, then `then` on it with what it gave.
    template <typename Result, typename Work, typename Then>
    void Elsewhere(Work work, Then then);

    std::string PathOf(std::string_view name) const { return programFolder_ + std::string(name); }

    UpgradeFrontEnd& frontEnd_;
    std::string programFolder_;
    std::int32_t connectTries_ = 0;
    std::unique_ptr<Check> check_;
    Timer stepTimer_;
};

// A command line for a program path: in double quotes when it holds a space.
std::string CommandLineFor(const std::string& path);

}  // namespace quippet
