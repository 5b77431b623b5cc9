// Step 8 of a check: the downloaded program is kept on disk beside the client
// through one open handle, checked there, and moved over the client in one
// step, so that a failure, or the end of the program, at any point leaves the
// installed client whole. The file steps run elsewhere, one after the other.
//
// A program the maker signed is installed only when it is not older than the
// installed one, by the versions their version resources give: the download
// comes over plain HTTP, so anyone on the way could serve an old signed build
// with a known fault. A maker who takes a release back publishes the old code
// under a new, higher version.
#include "upgrade/program_version.h"
#include "upgrade/upgrade_check.h"

namespace quippet {

namespace {

// What the copy on disk turned out to be.
struct Judgement {
    enum class Outcome { SameAsInstalled, Install, NotAuthentic, Failed };
    Outcome outcome = Outcome::Failed;
    std::string reason;
    // The version of a copy to install.
    std::string version;
};

// A signed copy may replace the installed client unless it is older; an
// installed client without a version says nothing against it.
Judgement JudgeVersions(std::string_view copy, std::string_view installed) {
    using Outcome = Judgement::Outcome;
    const auto offered = ProgramVersionOf(copy);
    if (!offered) {
        return {Outcome::Failed, "The download has no version", {}};
    }
    const auto current = ProgramVersionOf(installed);
    if (current && *offered < *current) {
        return {Outcome::Failed,
                "The download is version " + offered->Text() +
                    ", older than the installed version " + current->Text(),
                {}};
    }
    return {Outcome::Install, {}, offered->Text()};
}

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
                return Judgement{
                    Outcome::Failed, path + " does not hold the download as it arrived", {}};
            }
            const std::string installed = frontEnd.ReadFile(client).value_or(std::string{});
            if (*copy == installed) {
                return Judgement{Outcome::SameAsInstalled, {}, {}};
            }
            if (const StepResult authentic = download->CheckAuthenticity(pins); !authentic.ok) {
                return Judgement{Outcome::NotAuthentic, authentic.reason, {}};
            }
            return JudgeVersions(*copy, installed);
        },
        [this](const Judgement& judged) {
            switch (judged.outcome) {
                case Judgement::Outcome::SameAsInstalled:
                    check_->download.reset();
                    frontEnd_.ClearMessagePane();
                    FinishAndRunClient("Your version is the most recent!");
                    return;
                case Judgement::Outcome::Install:
                    Install(judged.version);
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

void UpgradeUtility::Install(const std::string& version) {
    Elsewhere<StepResult>(
        [download = check_->download.get(), client = PathOf("quippet.exe")] {
            return download->ReplaceTarget(client);
        },
        [this, version](const StepResult& replaced) {
            if (!replaced.ok) {
                ReportUpgradeFailure(replaced.reason);
                EndCheck();
                return;
            }
            frontEnd_.RecordInstalledVersion(programFolder_, version);
            FinishAndRunClient("Quippet Upgrade Completed");
        });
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
