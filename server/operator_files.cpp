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
    savedHistory_ = room_.ChatHistory().Added();
}

void OperatorFiles::Start(std::optional<WatchedFile>& file, const std::string& path, Load load) {
    if (path.empty()) {
        return;
    }
    file.emplace(path).TakeNow(WatchedFile::Clock::now());
    std::string text;
    if (std::string problem; !Read(path, text, problem) || !(this->*load)(path, text, problem)) {
        throw FileProblem(problem);
    }
}

bool OperatorFiles::LoadBans(const std::string& path, std::string_view text, std::string& problem) {
    auto bans = BanList::Parse(text);
    if (const auto* error = std::get_if<SettingsError>(&bans)) {
        problem = At(path, *error);
        return false;
    }
    room_.SetBans(std::move(std::get<BanList>(bans)));
    return true;
}

bool OperatorFiles::LoadMotd(const std::string& path, std::string_view text, std::string& problem) {
    auto motd = MotdText(text);
    if (const auto* error = std::get_if<MotdError>(&motd)) {
        problem = path + ": the message of the day cannot be shown: " + error->reason;
        return false;
    }
    room_.SetMotd(std::move(std::get<0>(motd)));
    return true;
}

void OperatorFiles::Reload(bool asked) {
    Reload(bans_, asked, &OperatorFiles::LoadBans);
    Reload(motd_, asked, &OperatorFiles::LoadMotd);
}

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
    if (!file->StillAsLooked()) {
        return;  // caught while it was written: read once it stands still
    }
    file->TookLastLook();
    if (read && (this->*load)(file->Path(), text, problem)) {
        log_("read " + file->Path() + " again");
    } else {
        log_("error: " + problem + "; what it said before still holds");
    }
}

void OperatorFiles::SaveHistory() {
    const History& history = room_.ChatHistory();
    if (historyFile_.empty() || history.Added() == savedHistory_) {
        return;
    }
    if (auto problem = ReplaceTextFile(historyFile_, HistoryFileText(history.Lines()))) {
        if (!saveFailed_) {
            log_("error: the history is not kept: " + *problem);
        }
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
