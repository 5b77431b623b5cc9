/*
 * Loads the ban file, the message of the day and the saved history into the chat room, and keeps
 * them in step while the server runs. The constructor is strict and throws FileProblem on a fault;
 * later calls log the fault and leave the room with what it had. Reload takes up changed files,
 * Configure follows changed settings, and SaveHistory writes the history back when lines were
 * added. The first two files share one path: a WatchedFile says when to read, and a Load method
 * parses the text and hands it to the room.
 */
#include "server/operator_files.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include "server/ban_list.h"
#include "server/history_file.h"
#include "server/motd.h"
#include "server/text_file.h"

namespace quippet::server {

namespace {

// The file's text, or false with the problem.
bool Read(const std::string& path, std::string& text, std::string& problem) {
    auto read = ReadTextFile(path);
    if (const auto* error = std::get_if<FileError>(&read)) {
        problem = "cannot read " + path + ": " + error->reason;
        return false;
    }
    // `text` is written only on success, and `problem` only on failure.
    text = std::move(std::get<0>(read));
    return true;
}

std::string At(const std::string& path, const SettingsError& error) {
    return path + ":" + std::to_string(error.line) + ": " + error.reason;
}

}  // namespace

OperatorFiles::OperatorFiles(const ServerOptions& options, ChatRoom& room, Logger log)
    : room_(room), log_(std::move(log)), historyFile_(options.historyFile) {
    Start(bans_, options.banFile, &OperatorFiles::LoadBans);
    Start(motd_, options.motdFile, &OperatorFiles::LoadMotd);
    if (!historyFile_.empty()) {
        RemoveLeftoverTemporaries(historyFile_);
        // Said at once, as it will stay so: a folder the service makes, say,
        // missing when the server is started by hand.
        if (auto problem = CheckWritableBeside(historyFile_)) {
            log_("error: the history is not kept: " + *problem +
                 " (make that folder, or name another file with history-file)");
            // Set here so that SaveHistory does not log the same failure again, yet reports it
            // when a later save works.
            saveFailed_ = true;
        }
    }
    std::error_code unknown;
    if (historyFile_.empty() || !std::filesystem::exists(historyFile_, unknown)) {
        if (unknown) {  // not "not there": it may be there, and must not be written over
            throw FileProblem("cannot read " + historyFile_ + ": " + unknown.message());
        }
        return;
    }
    std::string text;
    if (std::string problem; !Read(historyFile_, text, problem)) {
        throw FileProblem(problem);
    }
    const auto lines = ParseHistoryFile(text);
    if (const auto* error = std::get_if<SettingsError>(&lines)) {
        throw FileProblem(At(historyFile_, *error));
    }
    room_.RestoreHistory(std::get<0>(lines));
    // The restored lines are in the file already; taking the count after restoring them keeps
    // SaveHistory from writing until a line is added.
    savedHistory_ = room_.ChatHistory().Added();
}

void OperatorFiles::Start(std::optional<WatchedFile>& file, const std::string& path, Load load) {
    if (path.empty()) {
        return;
    }
    file.emplace(path).TakeNow(WatchedFile::Clock::now());
    if (Problems problems; !ReadAnew(path, load, problems)) {
        // ReadAnew returned false, so there is at least one problem and front() is valid.
        std::string all = problems.front();
        for (auto more = problems.begin() + 1; more != problems.end(); ++more) {
            all += "; " + *more;
        }
        throw FileProblem(all);
    }
}

bool OperatorFiles::ReadAnew(const std::string& path, Load load, Problems& problems) {
    std::string text;
    if (std::string problem; !Read(path, text, problem)) {
        problems.push_back(problem);
    } else {
        problems = (this->*load)(path, text);
    }
    return problems.empty();
}

void OperatorFiles::Configure(const ServerOptions& options) {
    Configure(bans_, options.banFile, &OperatorFiles::LoadBans, "ban file: its rules are lifted");
    Configure(motd_, options.motdFile, &OperatorFiles::LoadMotd,
              "message of the day: newcomers are shown none");
}

void OperatorFiles::Configure(std::optional<WatchedFile>& file, const std::string& path, Load load,
                              std::string_view without) {
    // An unset file counts as an empty path, so "none before, none now" also ends here, and Reload
    // then does nothing.
    if ((file ? file->Path() : std::string()) == path) {
        Reload(file, true, load);
        return;
    }
    if (path.empty()) {
        log_("no " + std::string(without));
        file.reset();
        (this->*load)(path, "");  // what an empty file holds: no rules, no message
        return;
    }
    // Watched from now on, so that one that cannot be taken is taken once it
    // is mended; the room keeps what it had meanwhile.
    file.emplace(path).TakeNow(WatchedFile::Clock::now());
    if (Problems problems; ReadAnew(path, load, problems)) {
        log_("read " + path);
    } else {
        for (const auto& each : problems) {
            log_("error: " + each);
        }
        log_("nothing of " + path + " is taken until it is mended");
    }
}

// All or nothing: one faulty line leaves the room's present rules untouched, and every error Parse
// returned is reported with its line.
OperatorFiles::Problems OperatorFiles::LoadBans(const std::string& path, std::string_view text) {
    auto bans = BanList::Parse(text);
    if (const auto* errors = std::get_if<BanFileErrors>(&bans)) {
        Problems problems;
        for (const auto& error : *errors) {
            problems.push_back(At(path, error));
        }
        return problems;
    }
    room_.SetBans(std::move(std::get<BanList>(bans)));
    return {};
}

OperatorFiles::Problems OperatorFiles::LoadMotd(const std::string& path, std::string_view text) {
    auto motd = MotdText(text);
    if (const auto* error = std::get_if<MotdError>(&motd)) {
        return {path + ": the message of the day cannot be shown: " + error->reason};
    }
    room_.SetMotd(std::move(std::get<0>(motd)));
    return {};
}

void OperatorFiles::Reload(bool asked) {
    Reload(bans_, asked, &OperatorFiles::LoadBans);
    Reload(motd_, asked, &OperatorFiles::LoadMotd);
}

// Reads a watched file when it is due. `asked` marks a request by the operator, which gets an
// answer in the log even when the file must wait; an unasked call that finds nothing due stays
// silent.
void OperatorFiles::Reload(std::optional<WatchedFile>& file, bool asked, Load load) {
    if (!file) {
        return;
    }
    if (asked) {
        file->AskToRead();
    }
    if (!file->Due(WatchedFile::Clock::now())) {
        if (asked) {
            log_(file->Path() + " is read again once it has stood still for a second");
        }
        return;
    }
    std::string text;
    std::string problem;
    const bool read = Read(file->Path(), text, problem);
    // Checked before the result is used, even a failed read, so that a half-written file is
    // neither loaded nor reported as faulty.
    if (!file->StillAsLooked()) {
        return;  // caught while it was written: read once it stands still
    }
    file->TookLastLook();
    const Problems problems = read ? (this->*load)(file->Path(), text) : Problems{problem};
    if (problems.empty()) {
        log_("read " + file->Path() + " again");
        return;
    }
    for (const auto& each : problems) {
        log_("error: " + each);
    }
    log_("what " + file->Path() +
         " said before still holds: nothing of it is taken until it "
         "is mended");
}

// Cheap to call often: it compares the room's count of added lines with the count at the last save
// and writes only when they differ.
void OperatorFiles::SaveHistory() {
    const History& history = room_.ChatHistory();
    if (historyFile_.empty() || history.Added() == savedHistory_) {
        return;
    }
    if (auto problem = ReplaceTextFile(historyFile_, HistoryFileText(history.Lines()))) {
        if (!saveFailed_) {
            log_("error: the history is not kept: " + *problem);
        }
        // `savedHistory_` stays as it was, which is what makes the next call try again; the flag
        // limits a row of failures to one log line.
        saveFailed_ = true;  // tried again at the next call
        return;
    }
    if (saveFailed_) {
        log_("the history is kept in " + historyFile_ + " again");
    }
    saveFailed_ = false;
    savedHistory_ = history.Added();
}

}  // namespace quippet::server
