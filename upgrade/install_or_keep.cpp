// Step 8 of a check: the downloaded program is kept on disk beside the client
// through one open handle, checked there, and moved over the client in one
// step, so that a failure, or the end of the program, at any point leaves the
// installed client whole. The file steps run elsewhere, one after the other.
#include "upgrade/upgrade_check.h"

namespace quippet {

namespace {

// What the copy on disk turned out to be.
struct Judgement {
    enum class Outcome { SameAsInstalled, Install, NotAuthentic, Failed };
    Outcome outcome = Outcome::Failed;
    std::string reason;
};

}  // namespace

void UpgradeUtility::InstallOrKeep(std::string_view program) {
    AppendMessage("Version Check Succesful");
    Check& check = *check_;
    check.program = program;
    StepResult created;
    check.download = frontEnd_.CreateDownloadFile(PathOf("quippet.upg"), created);
    if (!check.download) {
        ReportUpgradeFailure(created.reason);
        EndCheck();
        return;
    }
    Elsewhere<StepResult>(
        [download = check.download.get(), program] { return download->Write(program); },
        [this](const StepResult& written) {
            if (!written.ok) {
                ReportUpgradeFailure(written.reason);
                EndCheck();
                return;
            }
            ShowStatus("Downloaded " + std::to_string(check_->program.size()) + " bytes\r\n");
            JudgeDownload();
        });
}

void UpgradeUtility::JudgeDownload() {
    const Check& check = *check_;
    Elsewhere<Judgement>(
        [&frontEnd = frontEnd_, download = check.download.get(), program = check.program,
         path = PathOf("quippet.upg"), client = PathOf("quippet.exe"),
         pins = check.settings.signerPins] {
            using Outcome = Judgement::Outcome;
            const auto copy = download->ReadBack();
            if (!copy || *copy != program) {
                return Judgement{Outcome::Failed,
                                 path + " does not hold the download as it arrived"};
            }
            if (*copy == frontEnd.ReadFile(client).value_or(std::string{})) {
                return Judgement{Outcome::SameAsInstalled, {}};
            }
            if (const StepResult authentic = download->CheckAuthenticity(pins); !authentic.ok) {
                return Judgement{Outcome::NotAuthentic, authentic.reason};
            }
            return Judgement{Outcome::Install, {}};
        },
        [this](const Judgement& judged) {
            switch (judged.outcome) {
                case Judgement::Outcome::SameAsInstalled:
                    check_->download.reset();
                    frontEnd_.ClearMessagePane();
                    FinishAndRunClient("Your version is the most recent!");
                    return;
                case Judgement::Outcome::Install:
                    Install();
                    return;
                case Judgement::Outcome::NotAuthentic:
                    AppendMessage("Download Failed");
                    AppendWrapped(judged.reason);
                    break;
                case Judgement::Outcome::Failed:
                    ReportUpgradeFailure(judged.reason);
                    break;
            }
            EndCheck();
        });
}

void UpgradeUtility::Install() {
    Elsewhere<StepResult>(
        [download = check_->download.get(), client = PathOf("quippet.exe")] {
            return download->ReplaceTarget(client);
        },
        [this](const StepResult& replaced) {
            if (!replaced.ok) {
                ReportUpgradeFailure(replaced.reason);
                EndCheck();
                return;
            }
            FinishAndRunClient("Quippet Upgrade Completed");
        });
}

void UpgradeUtility::ReportUpgradeFailure(const std::string& reason) {
    AppendMessage("Upgrade Failed");
    AppendWrapped(reason);
    AppendWrapped("The installed Quippet is unchanged");
}

void UpgradeUtility::FinishAndRunClient(const std::string& outcome) {
    AppendMessage(outcome);
    frontEnd_.MessageBox(outcome + "\r\nClick OK to run Quippet");
    frontEnd_.StartProgram(CommandLineFor(PathOf("QUIPPET.exe")));
    frontEnd_.ExitProcess(0);
}

}  // namespace quippet
