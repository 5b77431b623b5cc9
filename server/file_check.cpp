/*
 * Looks through the ban, message of the day and history files named in the options and returns
 * what is wrong with them as readable texts, an empty list meaning no faults. Each file goes
 * through CheckFile, which reads it and hands the text to the check for its kind. The faults
 * gather in one list, so a bad file does not hide those of the next.
 */
#include "server/file_check.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include "server/ban_list.h"
#include "server/history_file.h"
#include "server/motd.h"
#include "server/text_file.h"

namespace quippet::server {

namespace {

using Faults = std::vector<std::string>;

// Gives the path, line and reason in the usual form, such as bans.txt:3: followed by the reason.
std::string At(const std::string& path, const SettingsError& error) {
    return path + ":" + std::to_string(error.line) + ": " + error.reason;
}

// The file's faults, given its text.
using Check = Faults (*)(const std::string& path, const std::string& text);

// Each bad line becomes a fault of its own, whereas the other two checks report one fault at most.
Faults BanFaults(const std::string& path, const std::string& text) {
    Faults faults;
    const auto bans = BanList::Parse(text);
    if (const auto* errors = std::get_if<BanFileErrors>(&bans)) {
        for (const auto& error : *errors) {
            faults.push_back(At(path, error));
        }
    }
    return faults;
}

Faults MotdFaults(const std::string& path, const std::string& text) {
    const auto motd = MotdText(text);
    if (const auto* error = std::get_if<MotdError>(&motd)) {
        return {path + ": the message of the day cannot be shown: " + error->reason};
    }
    return {};
}

Faults HistoryFaults(const std::string& path, const std::string& text) {
    const auto history = ParseHistoryFile(text);
    if (const auto* error = std::get_if<SettingsError>(&history)) {
        return {At(path, *error)};
    }
    return {};
}

// An empty path means the setting is not in use, which is no fault. A file that cannot be read
// gives a single fault, and its check is not run.
void CheckFile(const std::string& path, Check check, Faults& faults) {
    if (path.empty()) {
        return;
    }
    auto text = ReadTextFile(path);
    if (const auto* error = std::get_if<FileError>(&text)) {
        faults.push_back("cannot read " + path + ": " + error->reason);
        return;
    }
    for (auto& fault : check(path, std::get<std::string>(text))) {
        faults.push_back(std::move(fault));
    }
}

}  // namespace

std::vector<std::string> CheckOperatorFiles(const ServerOptions& options) {
    Faults faults;
    CheckFile(options.banFile, BanFaults, faults);
    CheckFile(options.motdFile, MotdFaults, faults);
    if (!options.historyFile.empty()) {
        std::error_code error;
        // Unlike the other two files, a history file that does not exist is no fault. With the
        // error code, exists() returns false both for a missing file and for a failed lookup, and
        // only the latter sets the error.
        if (std::filesystem::exists(options.historyFile, error)) {
            CheckFile(options.historyFile, HistoryFaults, faults);
        } else if (error) {
            faults.push_back("cannot read " + options.historyFile + ": " + error.message());
        }
        // Asked whether or not the file exists, so one history file can be reported both for its
        // content and for its place.
        if (auto problem = CheckWritableBeside(options.historyFile)) {
            faults.push_back("the history cannot be kept: " + *problem);
        }
    }
    return faults;
}

}  // namespace quippet::server
