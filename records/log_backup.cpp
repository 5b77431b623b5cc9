#include "records/log_backup.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "records/record_files.h"

namespace quippet {

namespace {

struct DumpFiles {
    std::string log;
    std::string backup;
    std::string mark;
};

DumpFiles FilesIn(const std::string& folder) {
    return {folder + std::string(kLogFile), folder + std::string(kBackupFile),
            folder + std::string(kDumpMarkFile)};
}

bool ReadNumber(std::string_view text, std::uint64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

enum class DumpState { Finished, Unfinished, Unknown };

// The dump is over once the backup holds the whole log and the log was
// started again (a log since removed counts as started again: the backup
// then holds its only copy). A log that cannot be read tells nothing.
DumpState StateOf(Files& files, const DumpFiles& paths, const DumpMark& mark) {
    if (files.FileSize(paths.backup) != mark.backupLength + mark.logLength) {
        return DumpState::Unfinished;
    }
    if (!files.FileExists(paths.log)) {
        return DumpState::Finished;
    }
    const std::optional<std::string> logStart =
        files.ReadFilePart(paths.log, 0, mark.newLog.size());
    if (!logStart) {
        return DumpState::Unknown;
    }
    return *logStart == mark.newLog ? DumpState::Finished : DumpState::Unfinished;
}

// The piece of the log from `offset` on, of `pieceBytes` or up to `logLength`;
// nothing when it cannot be read whole.
std::optional<std::string> PieceOf(Files& files, const std::string& log, std::uint64_t offset,
                                   std::uint64_t logLength, std::size_t pieceBytes) {
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(pieceBytes, logLength - offset));
    std::optional<std::string> piece = files.ReadFilePart(log, offset, length);
    return piece && piece->size() == length ? piece : std::nullopt;
}

// The backup as the dump found it, and the mark gone; false when the mark
// stays for the next repair.
bool UndoDump(Files& files, const DumpFiles& paths, const DumpMark& mark) {
    const std::optional<std::uint64_t> size = files.FileSize(paths.backup);
    bool restored = true;
    if (mark.backupLength == 0) {
        restored = !size || files.RemoveFile(paths.backup);
    } else if (size && *size > mark.backupLength) {
        restored = files.TruncateFile(paths.backup, mark.backupLength);
    }
    return restored && files.RemoveFile(paths.mark);
}

}  // namespace

std::string DumpMarkText(const DumpMark& mark) {
    return std::to_string(mark.backupLength) + " " + std::to_string(mark.logLength) + "\r\n" +
           mark.newLog;
}

std::optional<DumpMark> ParseDumpMark(std::string_view text) {
    const auto lineEnd = text.find("\r\n");
    const auto blank = text.find(' ');
    DumpMark mark;
    if (lineEnd == std::string_view::npos || blank > lineEnd ||
        !ReadNumber(text.substr(0, blank), mark.backupLength) ||
        !ReadNumber(text.substr(blank + 1, lineEnd - blank - 1), mark.logLength)) {
        return std::nullopt;
    }
    mark.newLog = text.substr(lineEnd + 2);
    return mark;
}

std::string_view DumpStatusText(DumpOutcome outcome) {
    static constexpr std::array<std::string_view, 5> kTexts{
        "QUIPPETLOG.TXT not found (or used yet)",
        "QUIPPETLOG.TXT Cleared and content Saved to QUIPPETLOG_BAK.TXT",
        "QUIPPETLOG.TXT could not be read - nothing changed",
        "QUIPPETLOG_BAK.TXT could not be written - QUIPPETLOG.TXT kept",
        "QUIPPETLOG.TXT could not be cleared - nothing changed",
    };
    return kTexts[static_cast<std::size_t>(outcome)];
}

DumpOutcome DumpLogIntoBackup(Files& files, const std::string& folder, std::string_view newLog,
                              std::size_t pieceBytes) {
    const DumpFiles paths = FilesIn(folder);
    if (!files.FileExists(paths.log)) {
        return DumpOutcome::NoLog;
    }
    // A log appended after a torn one would glue its first record to the tear.
    if (!RepairLogBackup(files, folder)) {
        return DumpOutcome::BackupUnwritable;
    }
    const std::optional<std::uint64_t> logLength = files.FileSize(paths.log);
    std::optional<std::string> piece =
        logLength ? PieceOf(files, paths.log, 0, *logLength, pieceBytes) : std::nullopt;
    if (!piece) {
        return DumpOutcome::LogUnreadable;
    }
    DumpMark mark{0, *logLength, std::string(newLog)};
    if (files.FileExists(paths.backup)) {
        const std::optional<std::uint64_t> size = files.FileSize(paths.backup);
        if (!size) {
            return DumpOutcome::BackupUnwritable;
        }
        mark.backupLength = *size;
    }
    if (!files.RewriteFile(paths.mark, DumpMarkText(mark))) {
        return DumpOutcome::BackupUnwritable;
    }
    // A backup with nothing in it yet is started by a replacement, so that
    // none is left behind empty; a dump undone removes it again.
    bool saved = mark.backupLength == 0 ? files.RewriteFile(paths.backup, *piece)
                                        : files.AppendFile(paths.backup, *piece);
    for (std::uint64_t copied = piece->size(); saved && copied < mark.logLength;
         copied += piece->size()) {
        piece = PieceOf(files, paths.log, copied, mark.logLength, pieceBytes);
        if (!piece) {
            UndoDump(files, paths, mark);
            return DumpOutcome::LogUnreadable;
        }
        saved = files.AppendFile(paths.backup, *piece);
    }
    if (!saved || !files.FlushFile(paths.backup)) {
        UndoDump(files, paths, mark);
        return DumpOutcome::BackupUnwritable;
    }
    if (!files.RewriteFile(paths.log, newLog)) {
        UndoDump(files, paths, mark);
        return DumpOutcome::LogNotCleared;
    }
    // A mark left behind is forgotten at the next repair: the log is started again.
    files.RemoveFile(paths.mark);
    return DumpOutcome::Dumped;
}

bool RepairLogBackup(Files& files, const std::string& folder) {
    const DumpFiles paths = FilesIn(folder);
    if (!files.FileExists(paths.mark)) {
        return true;
    }
    const std::optional<std::string> text = files.ReadFile(paths.mark);
    if (!text) {
        return false;
    }
    const std::optional<DumpMark> mark = ParseDumpMark(*text);
    const DumpState state = mark ? StateOf(files, paths, *mark) : DumpState::Finished;
    if (state == DumpState::Unknown) {
        return false;
    }
    return state == DumpState::Finished ? files.RemoveFile(paths.mark)
                                        : UndoDump(files, paths, *mark);
}

}  // namespace quippet
