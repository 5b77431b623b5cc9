// Step 8 of a check: the downloaded program is kept on disk beside the client
// through one open handle, checked there, and moved over the client in one
// step, so that a failure at any point leaves the installed client whole.
#include "upgrade/upgrade_utility.h"

namespace quippet {

// Comes back to the caller only after a failure; success ends the process in FinishAndRunClient.
// Once the download file is created, every way out but a successful replacement discards it.
void UpgradeUtility::InstallOrKeep(std::string_view program, const UpgradeSettings& settings) {
    AppendMessage("Version Check Succesful");
    PumpMessages();
    const std::string downloadPath = PathOf("quippet.upg");
    StepResult created;
    const auto download = frontEnd_.CreateDownloadFile(downloadPath, created);
    if (!download) {
        ReportUpgradeFailure(created.reason);
        return;
    }
    if (const StepResult written = download->Write(program); !written.ok) {
        download->Discard();
        ReportUpgradeFailure(written.reason);
        return;
    }
    ShowStatus("Downloaded " + std::to_string(program.size()) + " bytes\r\n");
    PumpMessages();
    const auto downloaded = download->ReadBack();
    PumpMessages();
    if (!downloaded || *downloaded != program) {
        download->Discard();
        ReportUpgradeFailure(downloadPath + " does not hold the download as it arrived");
        return;
    }
    const std::string clientPath = PathOf("quippet.exe");
    // A client that is absent or cannot be read counts as empty, so it differs from the download
    // and the upgrade goes on.
    const std::string installed = frontEnd_.ReadFile(clientPath).value_or(std::string{});
    PumpMessages();
    // Equal bytes end here without the signature check, as nothing will be replaced.
    if (*downloaded == installed) {
        download->Discard();
        frontEnd_.ClearMessagePane();
        FinishAndRunClient("Your version is the most recent!");
        return;
    }
    // This has to come before ReplaceTarget, and on the same handle: it judges the bytes that will
    // be installed.
    if (const StepResult authentic = download->CheckAuthenticity(settings.signerPins);
        !authentic.ok) {
        download->Discard();
        AppendMessage("Download Failed");
        AppendWrapped(authentic.reason);
        return;
    }
    PumpMessages();
    if (const StepResult replaced = download->ReplaceTarget(clientPath); !replaced.ok) {
        download->Discard();
        ReportUpgradeFailure(replaced.reason);
        return;
    }
    PumpMessages();
    FinishAndRunClient("Quippet Upgrade Completed");
}

// Fits only failures before the client is replaced, since it tells the user that nothing changed.
void UpgradeUtility::ReportUpgradeFailure(const std::string& reason) {
    AppendMessage("Upgrade Failed");
    AppendWrapped(reason);
    AppendWrapped("The installed Quippet is unchanged");
}

void UpgradeUtility::FinishAndRunClient(const std::string& outcome) {
    AppendMessage(outcome);
    // The box returns when it is closed, so the client starts only then; ExitProcess must stay
    // last, as it does not return.
    frontEnd_.MessageBox(outcome + "\r\nClick OK to run Quippet");
    frontEnd_.StartProgram(CommandLineFor(PathOf("QUIPPET.exe")));
    frontEnd_.ExitProcess(0);
}

}  // namespace quippet
